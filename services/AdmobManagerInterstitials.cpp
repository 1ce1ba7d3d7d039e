/*
 * Loads interstitial slots one per call and shows the first that is ready. ShowInterstitialAd
 * looks for a ready slot, raises the overlay and starts ShowInterstitialCo, which waits, lets
 * ShowIntersAd search again and show, and then takes the overlay down. Unready slots met during
 * the first search may be asked to load again.
 */
#include "services/AdmobManager.h"

#include "engine/Log.h"
#include "park/core/ParkManager.h"

namespace {
constexpr float kNoInterstitialBelowMB = 1024.0f;
}  // namespace

void AdmobManager::LoadNextAd() {
    if (_loadIndex >= static_cast<int>(interstitialReferences.size())) return;
    const std::shared_ptr<InterstitialReference> slot = interstitialReferences[static_cast<size_t>(_loadIndex)];
    // Advanced before the request, so a null slot uses up its call and does not block the slots
    // after it.
    ++_loadIndex;
    if (slot) slot->RequestInterstitialAd();
}

void AdmobManager::RequestInterstitialAd() { LoadNextAd(); }

bool AdmobManager::IsInterstitialReady(const InterstitialReference& slot) const {
    return slot.InterstitialAd != nullptr && slot.isInterstitialLoaded && iConnected;
}

void AdmobManager::ShowInterstitialAd(const std::string& eventName) {
    engine::Log::Info("ads", "interstitial requested: " + eventName);
    // Stops before the park's flag is touched: on a device below the limit the request leaves the
    // park's count running.
    if (memorySize < kNoInterstitialBelowMB) return;
    // The park's count stands still until a closed or failed show, or the park, re-arms it.
    if (ParkManager* park = ParkManager::instance.Get()) park->canShowAd = false;
    if (!iConnected) return;
    if (!initializeOnce) {
        RequestConsentUpdate();
        return;
    }
    // A copy: a reload below must not disturb the walk.
    const std::vector<std::shared_ptr<InterstitialReference>> slots = interstitialReferences;
    for (const std::shared_ptr<InterstitialReference>& slot : slots) {
        if (!slot) continue;
        if (IsInterstitialReady(*slot)) {
            if (engine::Canvas* overlay = AdLoading.Get()) overlay->SetEnabled(true);
            StartSequence(ShowInterstitialCo(), "ShowInterstitialCo");
            engine::Log::Info("ads", "interstitial shown in 0.5 s: " + eventName);
            if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->LogEvent(eventName + "_interstitial_ad_shown");
            return;
        }
        if (!AdmobLoaded) return;
        // With an unready slot ahead of a ready one, the first is asked to load again and the
        // second is shown by this same request.
        slot->RequestInterstitialAd();
    }
}

engine::Sequence AdmobManager::ShowInterstitialCo() {
    // Real time, so a halted game clock does not keep the overlay up.
    co_await engine::WaitForSecondsRealtime(0.5);
    ShowIntersAd();
    co_await engine::WaitForSecondsRealtime(2.5);
    CloadAdLoading();
}

void AdmobManager::ShowIntersAd() {
    if (memorySize < kNoInterstitialBelowMB) return;
    // Readiness is tested afresh, since a slot or the connection may have changed during the half
    // second since the request.
    const std::vector<std::shared_ptr<InterstitialReference>> slots = interstitialReferences;
    for (const std::shared_ptr<InterstitialReference>& slot : slots) {
        if (!slot) continue;
        if (IsInterstitialReady(*slot)) {
            // Makes the next resume re-arm the app-open advert instead of showing it.
            canShowAd = false;
            slot->InterstitialAd->Show();
            return;
        }
        if (ParkManager* park = ParkManager::instance.Get()) park->gameTime = 0.0f;
    }
}
