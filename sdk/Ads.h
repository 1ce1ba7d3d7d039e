// Stand-in for the advertising service: banner views, full-screen adverts (interstitial,
// rewarded, app-open) and the executor that hands service events back to the frame loop.
// Every answer (start, load result, opened, closed, show failed, reward) arrives on the frame
// loop on a later frame, never inside the call that caused it. AdsScript says how it answers.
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

enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };

/// The format's name as the service log writes it: "banner", "medium rectangle", ...
[[nodiscard]] const char* FormatName(AdFormat format);

/// The network's published sample placements, which always serve test adverts.
namespace SamplePlacements {
inline constexpr const char* kApp = "adunit-pub-0000000000000000/0000000000";
inline constexpr const char* kBanner = "adunit-pub-0000000000000000/0000000001";
inline constexpr const char* kInterstitial = "adunit-pub-0000000000000000/0000000002";
inline constexpr const char* kRewarded = "adunit-pub-0000000000000000/0000000003";
inline constexpr const char* kAppOpen = "adunit-pub-0000000000000000/0000000004";
}  // namespace SamplePlacements

/// The footprint of a banner view, in density-independent pixels.
struct BannerSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    /// Adaptive height, anchored, as wide as the screen in its current orientation.
    static BannerSize AdaptiveFullWidth();
    /// The fixed 300 x 250 medium rectangle.
    static BannerSize MediumRectangle();
    [[nodiscard]] bool IsMediumRectangle() const { return !adaptive && width == 300 && height == 250; }
};

enum class BannerPosition { Top, Bottom };

/// One banner placement on screen. Created hidden; loaded or loadFailed fires once per Load,
/// on a later frame. Create it with std::make_shared: answers reach only a view still alive.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string placementId, BannerSize bannerSize, BannerPosition placement);

    /// Starts a load; the view stays as shown or hidden as it was.
    void Load(const AdRequest& request);
    void Show();
    void Hide();
    /// Takes the view off screen for good; later calls and pending answers do nothing.
    void Destroy();

    [[nodiscard]] bool IsShown() const { return shown; }
    [[nodiscard]] bool IsLoaded() const { return loaded_; }
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }
    [[nodiscard]] const std::string& PlacementId() const { return unitId; }
    [[nodiscard]] AdFormat Format() const;

    engine::Event<> loaded;
    engine::Event<const AdError&> loadFailed;

private:
    std::string unitId;
    BannerSize size;
    BannerPosition position = BannerPosition::Bottom;
    bool shown = false;
    bool loaded_ = false;
    bool destroyed = false;
};

/// Events shared by the full-screen formats. A shown advert fires opened, then closed, or
/// showFailed instead of both; an advert shows at most once, and not while another is up.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    engine::Event<> opened;
    engine::Event<> closed;
    engine::Event<const AdError&> showFailed;

    /// Releases the advert; it can no longer be shown.
    void Destroy();
    [[nodiscard]] const std::string& PlacementId() const { return unitId; }
    [[nodiscard]] AdFormat Format() const { return format; }

protected:
    FullScreenAd(AdFormat adFormat, std::string placementId);
    /// Puts the advert on screen as scripted; `onRewardEarned` (may be empty) runs before the close.
    void Present(std::function<void()> onRewardEarned);

private:
    friend class AdsScript;
    enum class State { Ready, OnScreen, Used, Destroyed };
    void Close();

    AdFormat format;
    std::string unitId;
    State state = State::Ready;
    std::function<void()> rewardOnClose;
};

class InterstitialAd : public FullScreenAd {
public:
    /// Receives the loaded advert, or null and the error.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& placementId, const AdRequest& request, LoadCallback onLoaded);
    void Show();

    explicit InterstitialAd(std::string placementId) : FullScreenAd(AdFormat::Interstitial, std::move(placementId)) {}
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

    explicit RewardedAd(std::string placementId) : FullScreenAd(AdFormat::Rewarded, std::move(placementId)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& placementId, const AdRequest& request, LoadCallback onLoaded);
    void Show();

    explicit AppOpenAd(std::string placementId) : FullScreenAd(AdFormat::AppOpen, std::move(placementId)) {}
};

/// Reported when the service has started; it carries nothing the game reads.
struct AdsStartStatus {};

class Ads {
public:
    /// Starts the service; `onStarted` runs once it is up. Every call answers once.
    static void Initialize(std::function<void(const AdsStartStatus&)> onStarted);
};

/// Runs actions of service threads on the frame loop.
class MainThread {
public:
    /// `action` runs on the frame loop during the next frame, in posting order.
    static void Post(std::function<void()> action);
};

enum class LoadAnswer { Loads, Fails, NeverAnswers };
enum class ShowAnswer { OpensAndCloses, FailsToShow, StaysOpen };

/// How the stand-in answers for one format or one placement. The defaults are the runnable
/// game's: a load answers after a second, a show opens on the next frame and closes 4 s later.
struct AdAnswers {
    LoadAnswer load = LoadAnswer::Loads;
    double loadSeconds = 1.0;   // real seconds from the load call to its answer
    ShowAnswer show = ShowAnswer::OpensAndCloses;
    double showSeconds = 4.0;   // real seconds on screen before the close
    bool rewardEarned = true;   // rewarded adverts: watched to the end
};

/// Scripting of the stand-in for the current world (tests; the runnable game keeps the
/// defaults). Offline (engine::Platform().device.networkReachable false at the call) every load
/// fails. Answers are fixed when a load or show is asked for.
class AdsScript {
public:
    /// This world's answers for `format`; valid while the world lives.
    [[nodiscard]] static AdAnswers& Format(AdFormat format);
    /// Answers for one placement, in place of its format's.
    static void SetPlacement(const std::string& placementId, const AdAnswers& answers);
    /// Real seconds from Initialize to its answer (default 0.5); negative: it never answers.
    static void SetStartSeconds(double seconds);
    /// The full-screen advert on screen now, or null.
    [[nodiscard]] static std::shared_ptr<FullScreenAd> OnScreen();
    /// Closes the advert on screen (the viewer dismisses it); false when none is up.
    static bool CloseOnScreen();
};

}  // namespace sdk
