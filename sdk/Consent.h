// Stand-in for the user-consent service: refreshes what the user agreed to, shows the consent
// form when the law of the user's region needs one, and says whether adverts may be requested.
// Completion callbacks run on the frame loop on a later frame; ConsentScript says how it answers.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace sdk {

struct ConsentError {
    int code = 0;
    std::string message;
};

/// Options of a consent-information update.
struct ConsentRequest {
    bool underAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

/// Receives no error on success.
using ConsentCallback = std::function<void(std::optional<ConsentError> error)>;

class ConsentInfo {
public:
    /// Refreshes the stored consent state; `onUpdated` receives the outcome.
    static void Update(const ConsentRequest& request, ConsentCallback onUpdated);
    /// The state found by the last update; Unknown before any.
    static ConsentStatus Status();
    /// True when the stored consent allows advert requests (not required, or obtained).
    static bool CanRequestAds();
};

/// The consent form; the game only asks for it to be shown when required.
class ConsentForm {
public:
    /// Loads and shows the form if the status is Required; `onDismissed` runs when it closes,
    /// and also (with no error, on the next frame) when no form was needed.
    static void LoadAndShowIfRequired(ConsentCallback onDismissed);
};

enum class ConsentAnswer { NotRequired, Required, Fails };
enum class FormAnswer { Consents, Declines, Fails };

/// How the stand-in answers. The defaults are the runnable game's: no consent needed, an
/// update answers after 0.3 s. Offline (at the call) an update fails.
struct ConsentAnswers {
    ConsentAnswer update = ConsentAnswer::NotRequired;
    double updateSeconds = 0.3;  // real seconds from the update call to its answer
    FormAnswer form = FormAnswer::Consents;
    double formSeconds = 3.0;    // real seconds the user spends on the form
};

/// Scripting of the stand-in for the current world (tests).
class ConsentScript {
public:
    /// This world's answers; valid while the world lives.
    [[nodiscard]] static ConsentAnswers& Answers();
};

}  // namespace sdk
