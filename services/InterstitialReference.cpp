/*
 * Loads one full-screen advert into a slot and puts the game back in order once it has been closed
 * or could not be shown. The load handler keeps the advert and hooks both of those events; each
 * takes down the loading overlay, clears the loaded flag and restarts the park's countdown, but
 * only closing requests the next advert.
 */
#include "services/InterstitialReference.h"

#include "engine/Log.h"
#include "park/core/ParkManager.h"
#include "services/AdmobManager.h"

namespace {
// The park's timed-interstitial count starts again from zero.
void RearmParkCountdown() {
    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) return;
    park->gameTime = 0.0f;
    park->canShowAd = true;
}

void HideOverlay() {
    if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->HideLoadingAdPanel();
}
}  // namespace

void InterstitialReference::RequestInterstitialAd() {
    if (InterstitialAd) {
        InterstitialAd->Destroy();
        InterstitialAd = nullptr;
    }
    std::weak_ptr<InterstitialReference> self = weak_from_this();
    // Without an owning shared pointer the weak pointer is empty, so the lock in the callback
    // would fail and the answer would be lost.
    if (self.expired()) {
        engine::Log::Warning("ads", "an interstitial slot not held by a shared pointer cannot load: " + interstitialId);
        return;
    }
    sdk::InterstitialAd::Load(interstitialId, sdk::AdRequest{},
                              [self](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> error) {
                                  if (std::shared_ptr<InterstitialReference> slot = self.lock())
                                      slot->HandleInterstitialAdLoaded(std::move(ad), std::move(error));
                              });
}

void InterstitialReference::HandleInterstitialAdLoaded(std::shared_ptr<sdk::InterstitialAd> ad,
                                                       std::optional<sdk::AdError> error) {
    if (!ad || error) {
        isInterstitialLoaded = false;
        AdvanceChain();
        return;
    }
    isInterstitialLoaded = true;
    AdvanceChain();
    InterstitialAd = ad;
    // The service raises these off the frame loop; the executor brings them back to it.
    std::weak_ptr<InterstitialReference> self = weak_from_this();
    // A shared capture would let the advert's handler keep the slot that owns the advert alive.
    // The lock waits until the posted task runs, so a slot freed in between is skipped.
    ad->closed.Subscribe([self] {
        sdk::MainThread::Post([self] {
            if (std::shared_ptr<InterstitialReference> slot = self.lock()) slot->HandleOnInterstitialAdClosed();
        });
    });
    ad->showFailed.Subscribe([self](const sdk::AdError& failure) {
        // The error is copied into the task, because the reference may not outlast this callback.
        sdk::MainThread::Post([self, failure] {
            if (std::shared_ptr<InterstitialReference> slot = self.lock())
                slot->InterstitialAdOnOnAdFullScreenContentFailed(failure);
        });
    });
}

void InterstitialReference::HandleOnInterstitialAdClosed() {
    HideOverlay();
    isInterstitialLoaded = false;
    RequestInterstitialAd();
    RearmParkCountdown();
}

void InterstitialReference::InterstitialAdOnOnAdFullScreenContentFailed(const sdk::AdError& error) {
    engine::Log::Info("ads", "interstitial could not be shown: " + error.message);
    HideOverlay();
    isInterstitialLoaded = false;
    RearmParkCountdown();
}

void InterstitialReference::AdvanceChain() {
    if (_loadNextOnce) return;
    _loadNextOnce = true;
    if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->LoadNextAd();
}
