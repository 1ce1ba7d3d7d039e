/*
 * Answers advert loads and shows from settings kept per world. A load takes the answers for its
 * placement or format, settles the outcome during the call and posts a callback to ServiceQueue
 * that delivers it after loadSeconds. A full-screen advert goes from Ready to OnScreen to Used, or
 * to Destroyed from any state; Present and Close make the first moves and post the matching
 * events. The shared state keeps a weak reference to the advert on screen, and Present checks it
 * so that a second advert is refused while one is up.
 */
#include "sdk/Ads.h"

#include <map>
#include <utility>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"
#include "sdk/ServiceLog.h"
#include "sdk/ServiceQueue.h"

namespace sdk {

namespace {

// A placement's entry replaces its format's answers as a whole, not field by field. onScreen is
// weak, so an advert that nothing owns any more stops blocking others without being closed.
struct AdsState {
    std::map<AdFormat, AdAnswers> formats;
    std::map<std::string, AdAnswers> placements;
    double startSeconds = 0.5;
    std::weak_ptr<FullScreenAd> onScreen;
};
engine::WorldLocal<AdsState> script;

// Returns a copy, so script changes made later do not reach a load or show already asked for. A
// format not scripted yet gets a default entry on first use.
AdAnswers AnswersFor(AdFormat format, const std::string& placementId) {
    AdsState& s = script.Value();
    if (auto it = s.placements.find(placementId); it != s.placements.end()) return it->second;
    return s.formats[format];
}

// Without a current world there is no device to ask, which counts as offline.
bool Online() {
    engine::World* world = engine::World::TryCurrent();
    return world != nullptr && world->platform.device.networkReachable;
}

std::string Entry(AdFormat format, const char* what) { return std::string(FormatName(format)) + " " + what; }

const AdError kNoFill{3, "no advert to serve"};
const AdError kOffline{2, "network unreachable"};

// Loads of the full-screen formats: the advert, or the error, reaches `onLoaded` on a later frame.
template <class Ad>
void LoadFullScreen(AdFormat format, const std::string& placementId,
                    std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> onLoaded) {
    ServiceLog::Add(Entry(format, "load"), placementId);
    const AdAnswers answers = AnswersFor(format, placementId);
    // Tested before the network, so a load scripted to stay silent does so even offline: it is
    // logged, and its callback is dropped.
    if (answers.load == LoadAnswer::NeverAnswers) return;
    const bool online = Online();
    if (!online || answers.load == LoadAnswer::Fails) {
        // Being offline outranks a scripted failure: kNoFill is reported only when the network was
        // reachable at the call.
        AdError error = online ? kNoFill : kOffline;
        ServiceQueue::Post(
            [format, placementId, error, onLoaded] {
                ServiceLog::Add(Entry(format, "load failed"), placementId);
                if (onLoaded) onLoaded(nullptr, error);
            },
            answers.loadSeconds);
        return;
    }
    ServiceQueue::Post(
        [format, placementId, onLoaded] {
            ServiceLog::Add(Entry(format, "loaded"), placementId);
            // The advert is created only on delivery and held by a shared_ptr, which Present
            // relies on. Unless the callback keeps it, it is gone once the callback returns.
            if (onLoaded) onLoaded(std::make_shared<Ad>(placementId), std::nullopt);
        },
        answers.loadSeconds);
}

}  // namespace

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "medium rectangle";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "app-open";
    }
    return "advert";
}

BannerSize BannerSize::AdaptiveFullWidth() { return {320, 50, true}; }

// BannerView::Format recognises this format by these exact values, so they must match
// IsMediumRectangle; otherwise the view would load as a plain banner.
BannerSize BannerSize::MediumRectangle() { return {300, 250, false}; }

// ---------------------------------------------------------------- banner views

BannerView::BannerView(std::string placementId, BannerSize bannerSize, BannerPosition placement)
    : unitId(std::move(placementId)), size(bannerSize), position(placement) {}

AdFormat BannerView::Format() const { return size.IsMediumRectangle() ? AdFormat::MediumRectangle : AdFormat::Banner; }

void BannerView::Load(const AdRequest&) {
    if (destroyed) return;
    const AdFormat format = Format();
    ServiceLog::Add(Entry(format, "load"), unitId);
    const AdAnswers answers = AnswersFor(format, unitId);
    if (answers.load == LoadAnswer::NeverAnswers) return;
    // A weak reference lets the owner release the view while an answer is pending. It is empty
    // when no shared_ptr owns the view, and then nothing is posted.
    std::weak_ptr<BannerView> self = weak_from_this();
    if (self.expired()) {
        engine::Log::Warning("ads", "a banner view not made with make_shared cannot be answered: " + unitId);
        return;
    }
    const bool online = Online();
    const bool fills = online && answers.load == LoadAnswer::Loads;
    const AdError error = online ? kNoFill : kOffline;
    ServiceQueue::Post(
        [self, fills, error, format] {
            std::shared_ptr<BannerView> view = self.lock();
            if (!view || view->destroyed) return;
            // Set before the events, so a handler that asks IsLoaded sees this answer. A failed
            // load also clears the flag left by an earlier success.
            view->loaded_ = fills;
            ServiceLog::Add(Entry(format, fills ? "loaded" : "load failed"), view->unitId);
            if (fills) view->loaded.Raise();
            else view->loadFailed.Raise(error);
        },
        answers.loadSeconds);
}

// Needs no finished load. A repeated call returns early, so the log gets one entry per actual
// change.
void BannerView::Show() {
    if (destroyed || shown) return;
    shown = true;
    ServiceLog::Add(Entry(Format(), "show"), unitId);
}

void BannerView::Hide() {
    if (destroyed || !shown) return;
    shown = false;
    ServiceLog::Add(Entry(Format(), "hide"), unitId);
}

void BannerView::Destroy() {
    if (destroyed) return;
    // Must come before destroyed is set: Hide does nothing on a destroyed view, which would leave
    // shown true and the hide unlogged.
    Hide();
    destroyed = true;
    loaded_ = false;
}

// ---------------------------------------------------------------- full-screen adverts

FullScreenAd::FullScreenAd(AdFormat adFormat, std::string placementId)
    : format(adFormat), unitId(std::move(placementId)) {}

void FullScreenAd::Destroy() {
    // Frees the slot for another advert. A timed Close still queued then finds the state changed
    // and returns, so neither the reward nor closed follows.
    if (state == State::OnScreen) script.Value().onScreen.reset();
    state = State::Destroyed;
}

void FullScreenAd::Present(std::function<void()> onRewardEarned) {
    ServiceLog::Add(Entry(format, "show"), unitId);
    // Throws std::bad_weak_ptr if no shared_ptr owns the advert. The posted lambdas copy self, so
    // the advert lives until its last queued event is delivered.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    AdsState& s = script.Value();
    auto fail = [&](AdError error) {
        ServiceQueue::Post([self, error] {
            ServiceLog::Add(Entry(self->format, "show failed"), self->unitId);
            self->showFailed.Raise(error);
        });
    };
    if (state != State::Ready) return fail({1, "the advert was already shown or released"});
    // This refusal leaves the state at Ready, so the same advert can be shown later; the scripted
    // failure below uses it up.
    if (!s.onScreen.expired()) return fail({4, "another advert is on screen"});
    const AdAnswers answers = AnswersFor(format, unitId);
    if (answers.show == ShowAnswer::FailsToShow) {
        state = State::Used;
        return fail({5, "the advert could not be shown"});
    }
    state = State::OnScreen;
    s.onScreen = self;
    // Kept until Close posts it, so an advert destroyed while on screen gives no reward.
    rewardOnClose = answers.rewardEarned ? std::move(onRewardEarned) : nullptr;
    ServiceQueue::Post([self] {
        ServiceLog::Add(Entry(self->format, "opened"), self->unitId);
        self->opened.Raise();
    });
    // With the default answers, opened is posted without delay and Close runs 4 s after the show.
    // StaysOpen queues no Close, so the advert stays up until CloseOnScreen or Destroy.
    if (answers.show == ShowAnswer::OpensAndCloses)
        ServiceQueue::Post([self] { self->Close(); }, answers.showSeconds);
}

void FullScreenAd::Close() {
    // Both the timer and CloseOnScreen lead here. If the viewer dismisses a 4 s advert after 2 s,
    // the timer's later call stops at this test, so closed fires once.
    if (state != State::OnScreen) return;
    state = State::Used;
    AdsState& s = script.Value();
    if (s.onScreen.lock().get() == this) s.onScreen.reset();
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    // The exchange empties the member, so the reward is handed on once. It is posted before closed
    // to reach the game first.
    if (std::function<void()> reward = std::exchange(rewardOnClose, nullptr)) {
        ServiceQueue::Post([self, reward] {
            ServiceLog::Add(Entry(self->format, "reward"), self->unitId);
            reward();
        });
    }
    ServiceQueue::Post([self] {
        ServiceLog::Add(Entry(self->format, "closed"), self->unitId);
        self->closed.Raise();
    });
}

void InterstitialAd::Load(const std::string& placementId, const AdRequest&, LoadCallback onLoaded) {
    LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, placementId, std::move(onLoaded));
}

void InterstitialAd::Show() { Present(nullptr); }

void RewardedAd::Load(const std::string& placementId, const AdRequest&, LoadCallback onLoaded) {
    LoadFullScreen<RewardedAd>(AdFormat::Rewarded, placementId, std::move(onLoaded));
}

void RewardedAd::Show(std::function<void(const AdReward&)> onRewardEarned) {
    // An empty callback must go on as null: wrapped in the lambda below it would look callable and
    // throw std::bad_function_call when the advert closes.
    if (!onRewardEarned) return Present(nullptr);
    Present([onRewardEarned] { onRewardEarned(AdReward{"reward", 1.0}); });
}

void AppOpenAd::Load(const std::string& placementId, const AdRequest&, LoadCallback onLoaded) {
    LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, placementId, std::move(onLoaded));
}

void AppOpenAd::Show() { Present(nullptr); }

// ---------------------------------------------------------------- start, executor, script

void Ads::Initialize(std::function<void(const AdsStartStatus&)> onStarted) {
    ServiceLog::Add("ads start");
    // Read at the call, so a later SetStartSeconds does not move a start already under way.
    const double seconds = script.Value().startSeconds;
    if (seconds < 0.0) return;
    ServiceQueue::Post(
        [onStarted] {
            ServiceLog::Add("ads started");
            if (onStarted) onStarted(AdsStartStatus{});
        },
        seconds);
}

void MainThread::Post(std::function<void()> action) { ServiceQueue::Post(std::move(action)); }

// Creates the default entry if there is none. Edits through the reference affect only loads and
// shows asked for afterwards.
AdAnswers& AdsScript::Format(AdFormat format) { return script.Value().formats[format]; }

void AdsScript::SetPlacement(const std::string& placementId, const AdAnswers& answers) {
    script.Value().placements[placementId] = answers;
}

void AdsScript::SetStartSeconds(double seconds) { script.Value().startSeconds = seconds; }

std::shared_ptr<FullScreenAd> AdsScript::OnScreen() { return script.Value().onScreen.lock(); }

bool AdsScript::CloseOnScreen() {
    // This shared_ptr keeps the advert alive through Close, since the world's state holds only a
    // weak reference.
    std::shared_ptr<FullScreenAd> ad = OnScreen();
    if (!ad) return false;
    ad->Close();
    return true;
}

}  // namespace sdk
