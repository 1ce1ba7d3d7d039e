// Stand-in for the user-consent service: refreshes what the user agreed to, shows the consent
// form when the law of the user's region needs one, and says whether adverts may be requested.
// Completion callbacks run on the frame loop after the call has returned.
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
    /// True when the stored consent allows advert requests.
    static bool CanRequestAds();
};

/// The consent form; the game only asks for it to be shown when required.
class ConsentForm {
public:
    /// Loads and shows the form if the status is Required; `onDismissed` runs when it closes,
    /// and also (with no error) when no form was needed.
    static void LoadAndShowIfRequired(ConsentCallback onDismissed);
};

}  // namespace sdk
