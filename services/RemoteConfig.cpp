#include "services/RemoteConfig.h"

float RemoteConfig::DelayInInterstitialInGame = 0.0f;
float RemoteConfig::DelayInInterstitialInMainMenu = 0.0f;

void RemoteConfig::Awake() {}

engine::Sequence RemoteConfig::InitializeRemoteConfigAsync() { return {}; }

void RemoteConfig::ApplyRemoteConfig(const sdk::ConfigResponse&) {}

engine::Sequence RemoteConfig::ConnectAndFetch() { return {}; }
