#include "services/AdmobManager.h"

#include "engine/Log.h"

void AdmobManager::RequestOpenAD() {}

void AdmobManager::HandleAppOpenAdLoaded(std::shared_ptr<sdk::AppOpenAd>, std::optional<sdk::AdError>) {}

// Until the app-open advert loads and shows, a request is only recorded in the log.
void AdmobManager::ShowOpenAppAd() { engine::Log::Info("ads", "app-open advert requested"); }

void AdmobManager::HandleAdDidPresentFullScreenContent() {}

void AdmobManager::OnAdFullScreenContentClosed() {}

void AdmobManager::OnAdFullScreenContentFailed(const sdk::AdError&) {}

void AdmobManager::OnApplicationPause(bool) {}
