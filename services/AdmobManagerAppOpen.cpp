/*
 * Keeps one app-open advert in hand, shows it on request or when the application resumes, and
 * replaces it after use. A load answer stores the advert in AppOpenAd and subscribes the handlers
 * that track its show. A close or a failed show drops the advert, schedules the overlay's removal,
 * asks for the next advert and moves the bottom banners on. The callbacks carry a Handle and
 * resolve it on arrival, so an answer that outlives the component does nothing.
 */
#include "services/AdmobManager.h"

#include "engine/Log.h"

void AdmobManager::RequestOpenAD() {
    engine::Handle<AdmobManager> self(this);
    sdk::AppOpenAd::Load(appOpenId, sdk::AdRequest{},
                         [self](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error) {
                             if (AdmobManager* ads = self.Get()) ads->HandleAppOpenAdLoaded(std::move(ad), std::move(error));
                         });
}

void AdmobManager::HandleAppOpenAdLoaded(std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error) {
    // A failed load is not retried: only a close, a failed show or a new staged loading asks again.
    if (error || !ad) return;
    AppOpenAd = ad;
    engine::Handle<AdmobManager> self(this);
    ad->opened.Subscribe([self] {
        if (AdmobManager* ads = self.Get()) ads->HandleAdDidPresentFullScreenContent();
    });
    ad->closed.Subscribe([self] {
        if (AdmobManager* ads = self.Get()) ads->OnAdFullScreenContentClosed();
    });
    ad->showFailed.Subscribe([self](const sdk::AdError& failure) {
        if (AdmobManager* ads = self.Get()) ads->OnAdFullScreenContentFailed(failure);
    });
}

void AdmobManager::ShowOpenAppAd() {
    engine::Log::Info("ads", "app-open advert requested");
    if (!initializeOnce) {
        RequestConsentUpdate();
        return;
    }
    if (isShowingAd || !AppOpenAd || !iConnected) return;
    if (engine::Canvas* overlay = AdLoading.Get()) overlay->SetEnabled(true);
    engine::Log::Info("ads", "app-open advert shown");
    AppOpenAd->Show();
    hideadaptiveBanner();
}

void AdmobManager::HandleAdDidPresentFullScreenContent() { isShowingAd = true; }

void AdmobManager::OnAdFullScreenContentClosed() {
    // With AppOpenAd null, ShowOpenAppAd returns early until the load requested below has
    // answered, so a used advert is not shown a second time.
    AppOpenAd = nullptr;
    isShowingAd = false;
    INVOKE(CloadAdLoading, 1.0);
    RequestOpenAD();
    LoadNextBannerAd();
}

// A failed show ends like a close: the overlay the show raised goes, and the banners it hid
// come back.
void AdmobManager::OnAdFullScreenContentFailed(const sdk::AdError& error) {
    engine::Log::Info("ads", "app-open advert could not be shown: " + error.message);
    AppOpenAd = nullptr;
    isShowingAd = false;
    INVOKE(CloadAdLoading, 1.0);
    RequestOpenAD();
    LoadNextBannerAd();
}

void AdmobManager::OnApplicationPause(bool pauseStatus) {
    // A resume with canShowAd false just sets it, and the next one may show the advert.
    // Interstitial and rewarded shows clear the flag, so the first resume after one of them
    // re-arms it instead of adding an app-open advert.
    if (pauseStatus) return;
    if (canShowAd && iConnected) ShowOpenAppAd();
    else canShowAd = true;
}
