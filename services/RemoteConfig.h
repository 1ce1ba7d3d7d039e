// Fetches the interval between timed interstitials from the remote configuration and saves it
// as the float key "timedelay". Created once; it starts the online services and signs in when
// online, then subscribes its handler and fetches whether online or not.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Sequence.h"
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

    void Awake() override;
    /// Starts the online services and, unless a player is signed in, signs in anonymously.
    engine::Sequence InitializeRemoteConfigAsync();
    /// The fetch-completed handler: applies saved or fetched "timedelay" by the response's origin.
    void ApplyRemoteConfig(const sdk::ConfigResponse& response);

private:
    /// The creation task: services start when online, then subscription and fetch.
    engine::Sequence ConnectAndFetch();
};
