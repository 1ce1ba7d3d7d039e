/*
 * Fills one medium-rectangle slot: after a memory check the request builds the view, hooks both
 * results, then loads and hides it. Either result sets the loaded flag before the manager is asked
 * for the next rectangle.
 */
#include "services/RectBannerAdReference.h"

#include "engine/Platform.h"
#include "services/AdmobManager.h"

void RectBannerAdReference::RequestRectBanner() {
    // Small devices get no medium rectangle; the chain ends at this slot.
    if (engine::Platform().device.systemMemoryMB < 1025) return;
    if (RectBanner) RectBanner->Destroy();
    RectBanner = std::make_shared<sdk::BannerView>(rectBannerID, sdk::BannerSize::MediumRectangle(), sdk::BannerPosition::Bottom);
    RectBanner->loaded.Subscribe([this] { HandleOnRectBannerAdLoaded(); });
    RectBanner->loadFailed.Subscribe([this](const sdk::AdError& error) { HandleOnRectBannerAdFailedToLoad(error); });
    RectBanner->Load(sdk::AdRequest{});
    RectBanner->Hide();
}

void RectBannerAdReference::HandleOnRectBannerAdLoaded() {
    isBannerLoaded = true;
    AdvanceChain();
}

void RectBannerAdReference::HandleOnRectBannerAdFailedToLoad(const sdk::AdError&) {
    isBannerLoaded = false;
    AdvanceChain();
}

void RectBannerAdReference::AdvanceChain() {
    if (loadToNextRect) return;
    // Raised before the call, and not lowered here again: results of a repeated request update the
    // loaded flag but stop at the check above.
    loadToNextRect = true;
    if (AdmobManager* ads = Singleton<AdmobManager>::GetInstance()) ads->LoadRectAdNext();
}
