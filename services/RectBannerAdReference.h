// One medium-rectangle slot, shown on the loading screen before a boat level: its view,
// placement and whether it has already moved the loading chain on to the next slot.
#pragma once
#include <memory>
#include <string>

#include "sdk/Ads.h"

class RectBannerAdReference {
public:
    std::shared_ptr<sdk::BannerView> RectBanner;  // none before the first request
    std::string rectBannerID;
    bool isBannerLoaded = false;
    bool loadToNextRect = false;

    /// Replaces the slot's view with a new hidden medium rectangle and loads it; nothing on
    /// devices below 1025 MB.
    void RequestRectBanner();
    void HandleOnRectBannerAdLoaded();
    void HandleOnRectBannerAdFailedToLoad(const sdk::AdError& error);

private:
    /// Moves the manager's loading chain on, on this slot's first result only.
    void AdvanceChain();
};
