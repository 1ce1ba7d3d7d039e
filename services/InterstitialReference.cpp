#include "services/InterstitialReference.h"

void InterstitialReference::RequestInterstitialAd() {}

void InterstitialReference::HandleInterstitialAdLoaded(std::shared_ptr<sdk::InterstitialAd>,
                                                       std::optional<sdk::AdError>) {}

void InterstitialReference::HandleOnInterstitialAdClosed() {}

void InterstitialReference::InterstitialAdOnOnAdFullScreenContentFailed(const sdk::AdError&) {}
