// One interstitial slot of the advertising manager: the advert last loaded into it and its
// state. The closed handler is virtual so that a derived slot kind can react differently.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sdk/Ads.h"

class InterstitialReference {
public:
    virtual ~InterstitialReference() = default;

    std::shared_ptr<sdk::InterstitialAd> InterstitialAd;  // none until a load succeeds
    std::string interstitialId;
    bool isInterstitialLoaded = false;
    bool _loadNextOnce = false;

    /// Drops the slot's advert, if any, and loads a new one.
    void RequestInterstitialAd();
    /// The load result: an advert, or none and the error.
    void HandleInterstitialAdLoaded(std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> error);
    /// Runs on the frame loop after the advert has been closed.
    virtual void HandleOnInterstitialAdClosed();
    /// Runs on the frame loop after the advert could not be shown.
    void InterstitialAdOnOnAdFullScreenContentFailed(const sdk::AdError& error);
};
