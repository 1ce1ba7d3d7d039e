#include "services/AdmobManager.h"


void AdmobManager::Awake() {}

void AdmobManager::Start() {}

void AdmobManager::HideLoadingAdPanel() {}

void AdmobManager::CloadAdLoading() {}

void AdmobManager::LoadSceneRaiseEvent12() {}

void AdmobManager::OnConsentInfoUpdated(std::optional<sdk::ConsentError>) {}

void AdmobManager::OnConsentFormDismissed(std::optional<sdk::ConsentError>) {}

engine::Sequence AdmobManager::intializeAdmobsdk() { return {}; }

engine::Sequence AdmobManager::InitializeAds() { return {}; }
