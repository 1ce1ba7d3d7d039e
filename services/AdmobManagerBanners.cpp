#include "services/AdmobManager.h"

void AdmobManager::LoadNextBannerAd() {}

void AdmobManager::RequestBannerAd() {}

engine::Sequence AdmobManager::ShowBanner() { return {}; }

void AdmobManager::hideadaptiveBanner() {}

void AdmobManager::LoadRectAdNext() {}

void AdmobManager::RequestRectBannerAd() {}

void AdmobManager::ShowRectBannerAd() {}

void AdmobManager::HideRectBannerAd() {}
