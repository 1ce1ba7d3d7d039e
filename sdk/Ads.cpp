#include "sdk/Ads.h"

#include <utility>

namespace sdk {

BannerSize BannerSize::AdaptiveFullWidth() { return {320, 50, true}; }

BannerSize BannerSize::MediumRectangle() { return {300, 250, false}; }

BannerView::BannerView(std::string placementId, BannerSize bannerSize, BannerPosition placement)
    : unitId(std::move(placementId)), size(bannerSize), position(placement) {}

void BannerView::Load(const AdRequest&) {}

void BannerView::Show() {}

void BannerView::Hide() {}

void BannerView::Destroy() {}

void FullScreenAd::Destroy() {}

void InterstitialAd::Load(const std::string&, const AdRequest&, LoadCallback) {}

void InterstitialAd::Show() {}

void RewardedAd::Load(const std::string&, const AdRequest&, LoadCallback) {}

void RewardedAd::Show(std::function<void(const AdReward&)>) {}

void AppOpenAd::Load(const std::string&, const AdRequest&, LoadCallback) {}

void AppOpenAd::Show() {}

void Ads::Initialize(std::function<void(const AdsStartStatus&)>) {}

void MainThread::Post(std::function<void()>) {}

}  // namespace sdk
