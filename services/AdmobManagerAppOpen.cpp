#include "services/AdmobManager.h"

void AdmobManager::RequestOpenAD() {}

void AdmobManager::HandleAppOpenAdLoaded(std::shared_ptr<sdk::AppOpenAd>, std::optional<sdk::AdError>) {}

void AdmobManager::ShowOpenAppAd() {}

void AdmobManager::HandleAdDidPresentFullScreenContent() {}

void AdmobManager::OnAdFullScreenContentClosed() {}

void AdmobManager::OnAdFullScreenContentFailed(const sdk::AdError&) {}

void AdmobManager::OnApplicationPause(bool) {}
