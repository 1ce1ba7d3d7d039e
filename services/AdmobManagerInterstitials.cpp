#include "services/AdmobManager.h"

void AdmobManager::LoadNextAd() {}

void AdmobManager::RequestInterstitialAd() {}

void AdmobManager::ShowInterstitialAd(const std::string&) {}

engine::Sequence AdmobManager::ShowInterstitialCo() { return {}; }

void AdmobManager::ShowIntersAd() {}
