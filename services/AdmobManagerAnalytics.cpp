#include "services/AdmobManager.h"

#include "sdk/Analytics.h"

// Until the analytics start-up gates it, every event goes straight to the analytics stand-in.
void AdmobManager::LogEvent(const std::string& message) { sdk::Analytics::LogEvent(message); }

void AdmobManager::FireBaseInitialization() {}

void AdmobManager::InitializedFCMTokens() {}

void AdmobManager::OnTokenReceived(const void*, const sdk::PushTokenArgs&) {}

void AdmobManager::OnMessageReceived(const void*, const sdk::PushMessageArgs&) {}

void AdmobManager::HandleDependencyCheck(const sdk::DependencyCheck&) {}
