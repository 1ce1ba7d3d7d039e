// What the park and the boat levels ask of the advertising manager: analytics events and the
// show requests. Each call goes to the run's manager and is skipped when the run has none,
// so callers need neither the manager's header nor a test of their own.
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

}  // namespace Advertising
