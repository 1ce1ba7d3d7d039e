// One bottom-banner slot of the advertising manager's rotation: its view, placement and whether
// it has already moved the loading chain on to the next slot (only its first result does).
#pragma once
#include <memory>
#include <string>

#include "sdk/Ads.h"

class BannerAdReference {
public:
    std::shared_ptr<sdk::BannerView> Banner;  // none before the first request
    std::string bannerID;
    bool isBannerLoaded = false;
    bool loadedNextBanner = false;

    /// Replaces the slot's view with a new hidden adaptive one at the bottom and loads it.
    void RequestBanner();
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const sdk::AdError& error);

private:
    /// Moves the manager's loading chain on, on this slot's first result only.
    void AdvanceChain();
};
