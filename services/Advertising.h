// What the park and the boat levels ask of the advertising manager: analytics events, the show
// requests and the rewarded videos' codes and grants. Each call goes to the run's manager and is
// skipped when the run has none, so callers need neither the manager's header nor a test of
// their own.
#pragma once
#include <string>

namespace Advertising {

/// True when the run has an advertising manager.
[[nodiscard]] bool Exists();
/// Sends the analytics event `name` through the manager; false (nothing sent) without one.
bool LogEvent(const std::string& name);
/// Asks for an interstitial under `eventName`; false without a manager.
bool ShowInterstitialAd(const std::string& eventName);
/// Asks for the app-open advert; false without a manager.
bool ShowOpenAppAd();
/// Hides the bottom banners; false without a manager.
bool hideadaptiveBanner();
/// Shows the medium rectangle; false without a manager.
bool ShowRectBannerAd();
/// Hides the medium rectangle and brings the next bottom banner; false without a manager.
bool HideRectBannerAd();
/// Writes the reward code (0 to 12) that the next earned rewarded video grants; false without a
/// manager.
bool SetRewardCode(int code);
/// Asks for a rewarded video; once shown at once it sends `eventname` + "_rewarded_ad_shown".
/// Nothing comes back: the grant follows an earned reward, or never. False without a manager.
bool ShowRewardedVideoAd(const std::string& eventname);
/// True when a rewarded video can still be shown in this run (a manager, a device above the
/// memory limit for rewarded loads, a service that started or has not failed to start).
[[nodiscard]] bool CanShowRewardedVideos();
/// Grants the reward of `code` at once, without a video, as an earned one would; works without a
/// manager. False (logged) when the code has no grant or a target is missing.
bool GrantReward(int code);

}  // namespace Advertising
