/*
 * Requests the bottom banners and medium rectangles slot by slot and swaps between the two kinds.
 * Showing a rectangle hides the bottom banners, and hiding it starts a rotation step that shows
 * the next one. The load indices stop at the end of their lists, while the show indices wrap
 * around.
 */
#include "services/AdmobManager.h"

namespace {
constexpr int kNoMediumRectangleBelowMB = 1000;
}  // namespace

void AdmobManager::LoadNextBannerAd() {
    // One slot is requested per call. With two slots, the first two calls load and the third goes
    // to the rotation step below.
    if (_loadIndexBannerAD < static_cast<int>(bannerReferences.size())) {
        BannerAdReference& slot = bannerReferences[static_cast<size_t>(_loadIndexBannerAD)];
        ++_loadIndexBannerAD;
        slot.RequestBanner();
        return;
    }
    RunBannerRotationStep();
}

void AdmobManager::RequestBannerAd() { LoadNextBannerAd(); }

void AdmobManager::RunBannerRotationStep() { StartSequence(ShowBanner(), "ShowBanner"); }

engine::Sequence AdmobManager::ShowBanner() {
    if (bannerReferences.empty()) co_return;
    // The empty test above keeps this modulo from dividing by zero. With three slots, the index
    // stored after the last is 3, and 3 % 3 returns to slot 0. A slot without a banner still uses
    // up its turn.
    const int i = _bannerLoadedIndex % static_cast<int>(bannerReferences.size());
    _bannerLoadedIndex = i;
    if (const auto& view = bannerReferences[static_cast<size_t>(i)].Banner) view->Show();
    _bannerLoadedIndex = i + 1;
    co_await engine::WaitForSeconds(0.3);
}

void AdmobManager::hideadaptiveBanner() {
    for (BannerAdReference& slot : bannerReferences)
        if (slot.Banner) slot.Banner->Hide();
}

void AdmobManager::LoadRectAdNext() {
    if (_loadIndexRectAD >= static_cast<int>(rectBannerReference.size())) return;
    RectBannerAdReference& slot = rectBannerReference[static_cast<size_t>(_loadIndexRectAD)];
    ++_loadIndexRectAD;
    slot.RequestRectBanner();
}

void AdmobManager::RequestRectBannerAd() { LoadRectAdNext(); }

void AdmobManager::ShowRectBannerAd() {
    if (!initializeOnce) {
        RequestConsentUpdate();
        hideadaptiveBanner();
        return;
    }
    if (!iConnected) {
        hideadaptiveBanner();
        return;
    }
    // _isBannerShowing refers to the rectangle, not to the bottom banners.
    if (_isBannerShowing || memorySize < kNoMediumRectangleBelowMB || rectBannerReference.empty()) return;
    const int i = _rectBannerLoadedIndex % static_cast<int>(rectBannerReference.size());
    // The index is not advanced here, so that HideRectBannerAd finds the slot that was shown; it
    // moves on after hiding it.
    _rectBannerLoadedIndex = i;
    const auto& view = rectBannerReference[static_cast<size_t>(i)].RectBanner;
    if (!view) return;
    _isBannerShowing = true;
    view->Show();
    hideadaptiveBanner();
}

void AdmobManager::HideRectBannerAd() {
    if (!_isBannerShowing || rectBannerReference.empty()) return;
    const int i = _rectBannerLoadedIndex % static_cast<int>(rectBannerReference.size());
    _rectBannerLoadedIndex = i;
    const auto& view = rectBannerReference[static_cast<size_t>(i)].RectBanner;
    if (!view) return;
    _isBannerShowing = false;
    view->Hide();
    _rectBannerLoadedIndex = i + 1;
    RunBannerRotationStep();
}
