#include "services/RemoteConfig.h"


void RemoteConfig::Awake() {}

engine::Sequence RemoteConfig::InitializeRemoteConfigAsync() { return {}; }

void RemoteConfig::ApplyRemoteConfig(const sdk::ConfigResponse&) {}

engine::Sequence RemoteConfig::ConnectAndFetch() { return {}; }
