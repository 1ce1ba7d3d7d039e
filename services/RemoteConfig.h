// Fetches the interval between timed interstitials from the remote configuration and saves it
// for the park's countdown. On creation it starts the online services and signs in when
// online, then subscribes its handler and fetches whether online or not. That task and the
// handler hold nothing of the component, so an answer that comes after the component's scene
// is gone still applies.
#pragma once
#include "engine/Behaviour.h"
#include "engine/WorldLocal.h"
#include "sdk/OnlineServices.h"

class RemoteConfig : public engine::Behaviour {
public:
    /// Sent, empty, as the user attributes of the fetch.
    struct userAttributes {};
    /// Sent, empty, as the app attributes of the fetch.
    struct appAttributes {};

    /// The last applied interval in seconds.
    inline static engine::WorldLocal<float> DelayInInterstitialInGame{0.0f};
    /// The same value, kept a second time.
    inline static engine::WorldLocal<float> DelayInInterstitialInMainMenu{0.0f};

    /// Starts the creation task; its failures end it silently.
    void Awake() override;
    /// Starts the online services and, unless a player is signed in, signs in anonymously;
    /// `onDone` runs on the frame loop with the first failure, or none.
    static void InitializeRemoteConfigAsync(sdk::ServiceCallback onDone);
    /// The fetch-completed handler: applies the saved or the fetched interval by the answer's
    /// origin. A fetched interval is saved only when it is a number above 0.
    static void ApplyRemoteConfig(const sdk::ConfigResponse& response);

private:
    /// Subscribes the handler and asks for the configuration.
    static void SubscribeAndFetch();
};
