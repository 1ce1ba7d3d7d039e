#include "services/RectBannerAdReference.h"

void RectBannerAdReference::RequestRectBanner() {}

void RectBannerAdReference::HandleOnRectBannerAdLoaded() {}

void RectBannerAdReference::HandleOnRectBannerAdFailedToLoad(const sdk::AdError&) {}
