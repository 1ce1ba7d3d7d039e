// Analytics events and the push-messaging start-up. Events are dropped until the first
// dependency check has finished; that check's continuation runs on a worker thread and only
// takes the ready flag, stores the status, switches collection on and subscribes the push
// handlers, which only write to the debug log.
#include "engine/Log.h"
#include "sdk/Analytics.h"
#include "sdk/Push.h"
#include "services/AdmobManager.h"

namespace {
constexpr float kAnalyticsMinMemoryMB = 1024.0f;
}  // namespace

void AdmobManager::LogEvent(const std::string& message) {
    if (memorySize < kAnalyticsMinMemoryMB) return;
    if (FirebaseInitialized) {
        // A refused event is dropped without a trace, as the service's own failures are.
        (void)sdk::Analytics::LogEvent(message);
        return;
    }
    // Not ready: this event is lost, but it starts a check so that later ones get through.
    if (iConnected) FireBaseInitialization();
}

void AdmobManager::FireBaseInitialization() {
    engine::Handle<AdmobManager> self(this);
    std::optional<std::string> failure = sdk::Analytics::CheckDependencies([self](const sdk::DependencyCheck& check) {
        if (AdmobManager* ads = self.Get()) ads->HandleDependencyCheck(check);
    });
    if (failure) engine::Log::Info("analytics", "Exception Generated" + *failure);
}

void AdmobManager::HandleDependencyCheck(const sdk::DependencyCheck& check) {
    // Taken in one step: of two checks finishing at the same time exactly one goes on.
    if (FirebaseInitialized.Exchange(true)) return;
    if (check.failed) return;
    _dependencyStatus = check.status;
    if (check.status != sdk::DependencyStatus::Available) return;
    sdk::Analytics::SetCollectionEnabled(true);
    InitializedFCMTokens();
    engine::Log::Info("analytics", "firebaseInitialized");
}

void AdmobManager::InitializedFCMTokens() {
    engine::Handle<AdmobManager> self(this);
    sdk::Push::SubscribeTokenReceived([self](const void* sender, const sdk::PushTokenArgs& token) {
        if (AdmobManager* ads = self.Get()) ads->OnTokenReceived(sender, token);
    });
    sdk::Push::SubscribeMessageReceived([self](const void* sender, const sdk::PushMessageArgs& message) {
        if (AdmobManager* ads = self.Get()) ads->OnMessageReceived(sender, message);
    });
}

void AdmobManager::OnTokenReceived(const void*, const sdk::PushTokenArgs&) {
    // The token itself stays private: it identifies the device.
    engine::Log::Info("push", "Received Registration Token: ");
}

void AdmobManager::OnMessageReceived(const void*, const sdk::PushMessageArgs& message) {
    engine::Log::Info("push", "Received a new message from: " + message.message.from);
}
