// Stand-in for the advertising service: banner views, full-screen adverts (interstitial,
// rewarded, app-open) and the executor that hands service events back to the frame loop.
// Loads report through the callback or events named below, never before the call returns.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Events.h"

namespace sdk {

/// Why a load or a show did not happen.
struct AdError {
    int code = 0;
    std::string message;
};

/// The parameters of one load; a default request asks for any advert of the format.
struct AdRequest {};

/// The footprint of a banner view, in density-independent pixels.
struct BannerSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    /// Adaptive height, anchored, as wide as the screen in its current orientation.
    static BannerSize AdaptiveFullWidth();
    /// The fixed 300 x 250 medium rectangle.
    static BannerSize MediumRectangle();
};

enum class BannerPosition { Top, Bottom };

/// One banner placement on screen. Created hidden; loaded or loadFailed fires once per Load.
class BannerView {
public:
    BannerView(std::string placementId, BannerSize bannerSize, BannerPosition placement);

    /// Starts a load; the view stays as shown or hidden as it was.
    void Load(const AdRequest& request);
    void Show();
    void Hide();
    /// Takes the view off screen for good; later calls do nothing.
    void Destroy();

    engine::Event<> loaded;
    engine::Event<const AdError&> loadFailed;

private:
    std::string unitId;
    BannerSize size;
    BannerPosition position = BannerPosition::Bottom;
};

/// Events shared by the full-screen formats. A shown advert fires opened, then closed, or
/// showFailed instead of both.
class FullScreenAd {
public:
    engine::Event<> opened;
    engine::Event<> closed;
    engine::Event<const AdError&> showFailed;

    /// Releases the advert; it can no longer be shown.
    void Destroy();

protected:
    std::string unitId;
};

class InterstitialAd : public FullScreenAd {
public:
    /// Receives the loaded advert, or null and the error.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& placementId, const AdRequest& request, LoadCallback onLoaded);
    void Show();
};

/// What the viewer earned by watching a rewarded advert to its end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& placementId, const AdRequest& request, LoadCallback onLoaded);
    /// `onRewardEarned` runs at most once, when the viewer has earned the reward.
    void Show(std::function<void(const AdReward&)> onRewardEarned);
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& placementId, const AdRequest& request, LoadCallback onLoaded);
    void Show();
};

/// Reported when the service has started; it carries nothing the game reads.
struct AdsStartStatus {};

class Ads {
public:
    /// Starts the service; `onStarted` runs once it is up.
    static void Initialize(std::function<void(const AdsStartStatus&)> onStarted);
};

/// Runs actions of service threads on the frame loop.
class MainThread {
public:
    /// `action` runs on the frame loop during the next frame, in posting order.
    static void Post(std::function<void()> action);
};

}  // namespace sdk
