#include "services/AdmobManager.h"

#include "engine/Log.h"

void AdmobManager::LoadNextAd() {}

void AdmobManager::RequestInterstitialAd() {}

// Until interstitials load and show, a request is only recorded in the log.
void AdmobManager::ShowInterstitialAd(const std::string& eventName) {
    engine::Log::Info("ads", "interstitial requested: " + eventName);
}

engine::Sequence AdmobManager::ShowInterstitialCo() { return {}; }

void AdmobManager::ShowIntersAd() {}
