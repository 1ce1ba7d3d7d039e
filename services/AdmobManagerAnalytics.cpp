#include "services/AdmobManager.h"

void AdmobManager::LogEvent(const std::string&) {}

void AdmobManager::FireBaseInitialization() {}

void AdmobManager::InitializedFCMTokens() {}

void AdmobManager::OnTokenReceived(const void*, const sdk::PushTokenArgs&) {}

void AdmobManager::OnMessageReceived(const void*, const sdk::PushMessageArgs&) {}

void AdmobManager::HandleDependencyCheck(const sdk::DependencyCheck&) {}
