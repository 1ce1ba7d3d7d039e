/*
 * Requests one banner for a slot and passes its outcome on. Both result events are hooked before
 * the load starts; either one records the outcome in the loaded flag and then hands the turn to
 * the manager.
 */
#include "services/BannerAdReference.h"

#include "services/AdmobManager.h"

void BannerAdReference::RequestBanner() {
    if (Banner) Banner->Destroy();
    Banner = std::make_shared<sdk::BannerView>(bannerID, sdk::BannerSize::AdaptiveFullWidth(), sdk::BannerPosition::Bottom);
    // The view lives only as long as this slot, so its answers never outlive it.
    Banner->loaded.Subscribe([this] { HandleOnBannerAdLoaded(); });
    Banner->loadFailed.Subscribe([this](const sdk::AdError& error) { HandleOnBannerAdFailedToLoad(error); });
    Banner->Load(sdk::AdRequest{});
    Banner->Hide();
}

void BannerAdReference::HandleOnBannerAdLoaded() {
    isBannerLoaded = true;
    AdvanceChain();
}

void BannerAdReference::HandleOnBannerAdFailedToLoad(const sdk::AdError&) {
    isBannerLoaded = false;
    AdvanceChain();
}

void BannerAdReference::AdvanceChain() {
    if (loadedNextBanner) return;
    // Set before the call out, so a result arriving during it cannot advance the chain twice.
    loadedNextBanner = true;
    if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->LoadNextBannerAd();
}
