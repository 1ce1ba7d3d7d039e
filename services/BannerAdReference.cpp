#include "services/BannerAdReference.h"

void BannerAdReference::RequestBanner() {}

void BannerAdReference::HandleOnBannerAdLoaded() {}

void BannerAdReference::HandleOnBannerAdFailedToLoad(const sdk::AdError&) {}
