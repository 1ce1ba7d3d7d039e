// One interstitial slot of the advertising manager: the advert last loaded into it and its
// state. The closed handler is virtual so that a derived slot kind can react differently.
// Slots are owned through shared pointers: the service's answers reach only a slot still held.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sdk/Ads.h"

class InterstitialReference : public std::enable_shared_from_this<InterstitialReference> {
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

private:
    /// Moves the manager's loading chain on, on this slot's first load result only.
    void AdvanceChain();
};
