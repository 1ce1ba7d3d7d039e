#include "services/RemoteConfig.h"

#include <cmath>
#include <utility>

#include "park/core/GameConstants.h"

namespace {

// The remote configuration's name for the interval (the service's name, not a saved key).
constexpr const char* kTimeDelayValue = "timedelay";
bool IsUsableDelay(float seconds) { return std::isfinite(seconds) && seconds > 0.0f; }

void SetStatics(float seconds) {
    RemoteConfig::DelayInInterstitialInGame = seconds;
    RemoteConfig::DelayInInterstitialInMainMenu = seconds;
}

}  // namespace

void RemoteConfig::Awake() {
    if (!sdk::RemoteSettings::IsInternetReachable()) {
        SubscribeAndFetch();
        return;
    }
    InitializeRemoteConfigAsync([](std::optional<sdk::ServiceError> error) {
        if (!error) SubscribeAndFetch();
    });
}

void RemoteConfig::InitializeRemoteConfigAsync(sdk::ServiceCallback onDone) {
    sdk::OnlineServices::Initialize([onDone = std::move(onDone)](std::optional<sdk::ServiceError> error) {
        if (error || sdk::Authentication::IsSignedIn()) {
            onDone(std::move(error));
            return;
        }
        sdk::Authentication::SignInAnonymously(onDone);
    });
}

void RemoteConfig::SubscribeAndFetch() {
    sdk::RemoteSettings::FetchCompleted().Subscribe(&RemoteConfig::ApplyRemoteConfig);
    sdk::RemoteSettings::Fetch(userAttributes{}, appAttributes{}, [](std::optional<sdk::ServiceError>) {});
}

void RemoteConfig::ApplyRemoteConfig(const sdk::ConfigResponse& response) {
    switch (response.origin) {
        case sdk::ConfigOrigin::Default:
        case sdk::ConfigOrigin::Cached:
            SetStatics(GameConstants::GetTimedInterstitialInterval());
            return;
        case sdk::ConfigOrigin::Remote: {
            // A configuration without the value, or with 0, a negative or a broken one, keeps
            // the saved interval: saving it would fire the timed interstitial back to back.
            const float fetched = sdk::RemoteSettings::GetFloat(kTimeDelayValue, 0.0f);
            if (IsUsableDelay(fetched)) GameConstants::SetRemoteWaitTime(fetched);
            SetStatics(GameConstants::GetTimedInterstitialInterval());
            return;
        }
    }
}
