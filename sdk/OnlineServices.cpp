#include "sdk/OnlineServices.h"

namespace sdk {

engine::Event<const ConfigResponse&> RemoteSettings::fetchCompleted;

void OnlineServices::Initialize(ServiceCallback) {}

bool Authentication::IsSignedIn() { return false; }

void Authentication::SignInAnonymously(ServiceCallback) {}

bool RemoteSettings::IsInternetReachable() { return false; }

float RemoteSettings::GetFloat(const std::string&, float fallback) { return fallback; }

void RemoteSettings::FetchValues(ServiceCallback) {}

}  // namespace sdk
