/*
 * Keeps one consent status and one set of scripted answers per world, and turns each request into
 * a callback posted to ServiceQueue. An update moves the status to NotRequired or Required, the
 * form moves it from Required to Obtained, and CanRequestAds reads the result. The status changes
 * when the posted call runs, not when the request is made, so a caller has to wait for its
 * callback before reading it.
 */
#include "sdk/Consent.h"

#include "engine/World.h"
#include "engine/WorldLocal.h"
#include "sdk/ServiceLog.h"
#include "sdk/ServiceQueue.h"

namespace sdk {

namespace {

struct ConsentState {
    ConsentAnswers answers;
    ConsentStatus status = ConsentStatus::Unknown;
};
engine::WorldLocal<ConsentState> consent;

bool Online() {
    engine::World* world = engine::World::TryCurrent();
    return world != nullptr && world->platform.device.networkReachable;
}

}  // namespace

void ConsentInfo::Update(const ConsentRequest&, ConsentCallback onUpdated) {
    ServiceLog::Add("consent update");
    const ConsentAnswers& answers = consent->answers;
    std::optional<ConsentError> error;
    // The network test comes first, so an offline call fails with code 2 whatever the script says.
    // The outcome is settled here; losing the network during the delay does not alter it.
    if (!Online()) error = ConsentError{2, "network unreachable"};
    else if (answers.update == ConsentAnswer::Fails) error = ConsentError{1, "consent information unavailable"};
    const bool required = answers.update == ConsentAnswer::Required;
    ServiceQueue::Post(
        [error, required, onUpdated] {
            if (!error) {
                ConsentStatus& status = consent->status;
                // A choice the user already made stands until the requirement goes away.
                if (!required) status = ConsentStatus::NotRequired;
                else if (status != ConsentStatus::Obtained) status = ConsentStatus::Required;
            }
            ServiceLog::Add(error ? "consent update failed" : "consent updated");
            if (onUpdated) onUpdated(error);
        },
        answers.updateSeconds);
}

ConsentStatus ConsentInfo::Status() { return consent->status; }

bool ConsentInfo::CanRequestAds() {
    ConsentStatus status = consent->status;
    return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
}

void ConsentForm::LoadAndShowIfRequired(ConsentCallback onDismissed) {
    if (consent->status != ConsentStatus::Required) {
        // With no form needed the dismissal is still posted, so callers see the same order of
        // events in both cases.
        ServiceQueue::Post([onDismissed] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    ServiceLog::Add("consent form");
    const ConsentAnswers& answers = consent->answers;
    const FormAnswer answer = answers.form;
    ServiceQueue::Post(
        [answer, onDismissed] {
            std::optional<ConsentError> error;
            // Declines matches neither branch: the status stays Required and the callback gets no
            // error, so a missing error does not mean consent.
            if (answer == FormAnswer::Fails) error = ConsentError{3, "the consent form could not be shown"};
            else if (answer == FormAnswer::Consents) consent->status = ConsentStatus::Obtained;
            ServiceLog::Add(error ? "consent form failed" : "consent form dismissed");
            if (onDismissed) onDismissed(error);
        },
        answers.formSeconds);
}

ConsentAnswers& ConsentScript::Answers() { return consent->answers; }

}  // namespace sdk
