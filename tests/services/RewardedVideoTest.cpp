// Rewarded videos on a bare advertising manager: the request under the overlay and its waits,
// the show at once and the late show, the handlers, and when a reward is read and granted.
// The grants themselves act on the park; tests/park/RewardGrantTest.cpp looks at those.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "sdk/Analytics.h"
#include "sdk/Consent.h"
#include "services/Advertising.h"
#include "support/AdsLaunch.h"

using ads_test::MakeManager;
using ads_test::OverlayUp;

namespace {

constexpr int kNoGrant = 42;  // a code with no grant: the reward only reaches the log

// Started, with the staged loading through (the rewarded video loaded unless scripted not to)
// and analytics ready.
AdmobManager* StartedManager(engine::World& world) {
    // With no banner, rectangle or interstitial slots, the loads left are those whose ids
    // MakeManager sets regardless of the slot counts: the app-open ad and the rewarded video.
    AdmobManager* ads = MakeManager(world, {.banners = 0, .rects = 0, .interstitials = 0});
    ads_test::RunUntilStarted(world);
    world.RunFor(3.0);
    sdk::Analytics::CompleteChecks();
    world.Step();
    return ads;
}

// Matches the whole event name, so callers pass the request's prefix too: "vip" is found as
// "vip_rewarded_ad_shown".
size_t Sent(const std::string& name) {
    const auto& events = sdk::Analytics::SentEvents();
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

// Matches a part of the text and counts a line once, however often the text occurs in it.
size_t Lines(const engine::LogCapture& log, const std::string& text) {
    return static_cast<size_t>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const engine::LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

// Counts rewards that arrived, not grants: the line is also logged for a code that grants nothing,
// which is why most tests can use kNoGrant.
size_t Rewards(const engine::LogCapture& log) { return Lines(log, "reward earned"); }

// Real time rather than game time, the same clock RunUntil measures its limit with.
double Now(const engine::World& world) { return engine::Clock::ToSeconds(world.clock.realTicks); }

// Asks for a video under `prefix` with the code that grants nothing, and returns when it asked.
double Ask(engine::World& world, AdmobManager& ads, const std::string& prefix = "test") {
    // The code stays on the manager until the reward arrives, so a later Ask or a direct write to
    // Option replaces it for a request still under way.
    ads.Option = kNoGrant;
    ads.ShowRewardedVideoAd(prefix);
    return Now(world);
}

// Runs until the overlay is down (at most `seconds`); the real seconds from `since`, or -1.
double OverlayDownAfter(engine::World& world, AdmobManager& ads, double since, double seconds) {
    // RunUntil tests its condition before the first step, so an overlay that is already down gives
    // 0. Both 0 and the -1 of a timeout fall below every lower bound used here, so callers must
    // check that bound: an upper bound alone would accept them.
    if (!ads_test::RunUntil(world, [&] { return !OverlayUp(ads); }, seconds)) return -1.0;
    return Now(world) - since;
}

}  // namespace

TEST(RewardedVideos, ALoadedVideoShowsAfterTheFirstWaitWithItsEventAndTheRewardHidesTheOverlay) {
    engine::World world;
    engine::LogCapture log;
    AdmobManager* ads = StartedManager(world);
    ASSERT_TRUE(ads->AdmobRewardedLoaded);
    // Set by hand so that the false expected after the show proves that the show cleared it.
    ads->canShowAd = true;

    Ask(world, *ads, "vip");
    EXPECT_TRUE(OverlayUp(*ads));
    // 1.9 s and then 0.2 s bracket the 2 s wait: nothing is shown at 1.9 s, and the show has been
    // called by 2.1 s.
    world.RunFor(1.9);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u) << "the first wait is 2 s";
    EXPECT_TRUE(OverlayUp(*ads));
    world.RunFor(0.2);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u);
    EXPECT_EQ(Sent("vip_rewarded_ad_shown"), 1u);
    EXPECT_FALSE(ads->canShowAd);

    ads_test::RunUntil(world, [&] { return !OverlayUp(*ads); }, 10.0);
    EXPECT_EQ(Rewards(log), 1u);
    EXPECT_FALSE(ads->AdmobRewardedLoaded) << "a shown video is used up";
    EXPECT_FALSE(OverlayUp(*ads));
}

TEST(RewardedVideos, AVideoLoadedOnDemandShowsLateWithoutAnEventAndTheWaitIsCancelled) {
    engine::World world;
    engine::LogCapture log;
    // The load at start has to fail, or the request would find a video ready and never load on
    // demand.
    sdk::AdsScript::Format(sdk::AdFormat::Rewarded).load = sdk::LoadAnswer::Fails;
    AdmobManager* ads = StartedManager(world);
    ASSERT_FALSE(ads->AdmobRewardedLoaded);
    // Replaces the whole script, so fields not named here return to their defaults. The start-up
    // load has already failed by now; only the request's own load sees these answers.
    sdk::AdsScript::Format(sdk::AdFormat::Rewarded) = {.load = sdk::LoadAnswer::Loads, .loadSeconds = 5.0};

    Ask(world, *ads, "magnet");
    // The load begins when the 2 s wait ends and takes 5 s, so the video is ready about 7 s after
    // the request: not yet at 6.0 s, shown by 7.5 s.
    world.RunFor(6.0);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 2u) << "one at start, one for the request";
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u);
    EXPECT_TRUE(OverlayUp(*ads));
    world.RunFor(1.5);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u);
    // The pending check must go once the late show has happened, otherwise it would still run for
    // a request that has been served.
    EXPECT_FALSE(ads->IsInvoking("CheckIfCanShowVideo"));
    EXPECT_EQ(Sent("magnet_rewarded_ad_shown"), 0u);

    ads_test::RunUntil(world, [&] { return !OverlayUp(*ads); }, 10.0);
    EXPECT_EQ(Rewards(log), 1u);
}

TEST(RewardedVideos, AWaitForALoadEndsAfterTwentySecondsOrAtOnceWhenTheLoadFailsAndGrantsNothing) {
    struct Case {
        const char* name;
        sdk::LoadAnswer load;
        double endsAfterAtLeast;
        double endsAfterAtMost;
    };
    // The bounds are the 2 s first wait plus what follows: 2 + 20 = 22 s when the load never
    // answers, and 2 + 1 = 3 s when it fails after its scripted second.
    for (const Case c : {Case{"no answer", sdk::LoadAnswer::NeverAnswers, 21.9, 22.1},
                         Case{"failure", sdk::LoadAnswer::Fails, 2.9, 3.1}}) {
        engine::World world;
        engine::LogCapture log;
        sdk::AdsScript::Format(sdk::AdFormat::Rewarded).load = sdk::LoadAnswer::Fails;
        AdmobManager* ads = StartedManager(world);
        sdk::AdsScript::Format(sdk::AdFormat::Rewarded) = {.load = c.load, .loadSeconds = 1.0};

        const double asked = Ask(world, *ads);
        const double after = OverlayDownAfter(world, *ads, asked, 30.0);
        EXPECT_GE(after, c.endsAfterAtLeast) << c.name;
        EXPECT_LE(after, c.endsAfterAtMost) << c.name;
        EXPECT_FALSE(ads->CanShowRewarded) << c.name;
        // Runs on past the end of the request, so that a show or reward coming after the overlay
        // has gone would be caught too.
        world.RunFor(10.0);
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u) << c.name;
        EXPECT_EQ(Rewards(log), 0u) << c.name;
    }
}

TEST(RewardedVideos, BeforeTheServiceHasStartedARequestRerunsConsentAndEndsTwoSecondsLater) {
    engine::World world;
    // With this setting the service is still not started after 3 s, as the assertion below
    // confirms. StartedManager is avoided because it would first spend its full 10 s waiting for
    // the start.
    sdk::AdsScript::SetStartSeconds(-1.0);
    AdmobManager* ads = MakeManager(world, {.banners = 0, .rects = 0, .interstitials = 0});
    world.RunFor(3.0);
    ASSERT_FALSE(AdmobManager::initializeOnce.Value());
    // The launch may log consent updates of its own, so the request is measured as a difference.
    const size_t consentsBefore = sdk::ServiceLog::Count("consent update");

    const double asked = Ask(world, *ads);
    EXPECT_TRUE(OverlayUp(*ads));
    const double after = OverlayDownAfter(world, *ads, asked, 10.0);
    // The 2 s first wait plus 2 s more gives 4 s from the request.
    EXPECT_GE(after, 3.9);
    EXPECT_LE(after, 4.1);
    EXPECT_EQ(sdk::ServiceLog::Count("consent update"), consentsBefore + 1);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 0u);
}

TEST(RewardedVideos, OfflineARequestRaisesNoOverlayLoadsNothingAndEnds) {
    engine::World world;
    // Device settings go in before the manager is made, because the launch already acts on them.
    engine::Platform().device.networkReachable = false;
    AdmobManager* ads = MakeManager(world, {.banners = 0, .rects = 0, .interstitials = 0});
    world.RunFor(2.0);
    Ask(world, *ads);
    bool overlaySeen = false;
    // Looks after each of 360 frames and remembers a sighting; a single look at the end would miss
    // an overlay that came up briefly.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        world.Step();
        overlaySeen = overlaySeen || OverlayUp(*ads);
    }
    EXPECT_FALSE(overlaySeen);
    EXPECT_FALSE(ads->CanShowRewarded);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 0u);
}

TEST(RewardedVideos, OnASmallDeviceLoadsAreRefusedAndARequestWaitsOutItsTwentySeconds) {
    engine::World world;
    engine::Platform().device.systemMemoryMB = 1024;
    AdmobManager* ads = StartedManager(world);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 0u);
    const double asked = Ask(world, *ads);
    const double after = OverlayDownAfter(world, *ads, asked, 30.0);
    // A refused load brings no failure that could end the wait early, so the request lasts 2 + 20
    // = 22 s, unlike the 3 s of a load that fails.
    EXPECT_GE(after, 21.9);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 0u);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u);
}

TEST(RewardedVideos, AVideoThatFailsToShowOrIsClosedBeforeItsEndGrantsNothingAndLeavesNoOverlay) {
    struct Case {
        const char* name;
        sdk::AdAnswers answers;
    };
    // Each case changes one answer and leaves the load at its default, so a video is ready in both
    // and only the showing differs.
    for (const Case& c : {Case{"fails to show", {.show = sdk::ShowAnswer::FailsToShow}},
                          Case{"closed early", {.rewardEarned = false}}}) {
        engine::World world;
        engine::LogCapture log;
        sdk::AdsScript::Format(sdk::AdFormat::Rewarded) = c.answers;
        AdmobManager* ads = StartedManager(world);
        ASSERT_TRUE(ads->AdmobRewardedLoaded) << c.name;
        Ask(world, *ads);
        world.RunFor(8.0);
        // A show that fails still counts as a call, and it uses up the video just as one closed
        // early does.
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u) << c.name;
        EXPECT_FALSE(OverlayUp(*ads)) << c.name;
        EXPECT_FALSE(ads->AdmobRewardedLoaded) << c.name;
        EXPECT_EQ(Rewards(log), 0u) << c.name;
    }
}

TEST(RewardedVideos, TheCodeIsReadWhenTheRewardArrivesNotWhenTheRequestIsMade) {
    engine::World world;
    engine::LogCapture log;
    AdmobManager* ads = StartedManager(world);
    // Set directly because Ask would put kNoGrant here from the start.
    ads->Option = 7;
    ads->ShowRewardedVideoAd("magnet");
    // At 3 s the 2 s wait is over and the video is playing, so the change below falls between the
    // show and the reward.
    world.RunFor(3.0);
    ads->Option = kNoGrant;  // another offer pressed while the video plays
    world.RunFor(5.0);
    EXPECT_TRUE(log.Contains("reward earned: 42"));
    EXPECT_FALSE(log.Contains("reward earned: 7"));
}

TEST(RewardedVideos, ACodeWithoutAGrantOrWithAMissingTargetGrantsNothingWithALogLineAndTheOverlayGoes) {
    // The codes -1, 13 and 42 have no grant; 0 to 12 have one, but a bare world holds none of the
    // park objects they act on. Either warning is accepted.
    for (int code : {-1, 13, kNoGrant, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        engine::World world;
        engine::LogCapture log;
        AdmobManager* ads = StartedManager(world);
        ads->Option = code;
        ads->ShowRewardedVideoAd("test");
        world.RunFor(8.0);
        EXPECT_EQ(Rewards(log), 1u) << code;
        EXPECT_TRUE(log.Contains("nothing granted", engine::LogLevel::Warning) ||
                    log.Contains("has no grant", engine::LogLevel::Warning))
            << code;
        EXPECT_FALSE(OverlayUp(*ads)) << code;
        // Called last, so that nothing it logs can satisfy the checks above.
        EXPECT_FALSE(Advertising::GrantReward(code)) << code;
    }
}

TEST(RewardedVideos, TwoRequestsInOneWaitBothAskToShowTheSameVideoAndOneRewardComes) {
    engine::World world;
    engine::LogCapture log;
    AdmobManager* ads = StartedManager(world);
    Ask(world, *ads, "first");
    // The waits end at 2.0 s and 2.5 s. The first show takes the only video, so the second call
    // fails and brings no reward.
    world.RunFor(0.5);
    Ask(world, *ads, "second");
    world.RunFor(10.0);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 2u);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show failed"), 1u);
    EXPECT_EQ(Rewards(log), 1u);
    EXPECT_FALSE(OverlayUp(*ads));
}

TEST(RewardedVideos, ALoadFinishingAfterItsRequestWasServedShowsNothingAndServesTheNextRequestAtOnce) {
    engine::World world;
    engine::LogCapture log;
    sdk::AdsScript::Format(sdk::AdFormat::Rewarded).load = sdk::LoadAnswer::Fails;
    AdmobManager* ads = StartedManager(world);
    // Two requests each load on demand; the first load serves both, the second must not play a
    // video nobody asked for.
    sdk::AdsScript::Format(sdk::AdFormat::Rewarded) = {.loadSeconds = 3.0, .showSeconds = 0.5};
    // Requests at 0 s and 1 s end their first waits at 2 s and 3 s, and their 3 s loads finish at
    // about 5 s and 6 s. The first load plays its half-second video and serves both requests, so
    // that video is over when the second load arrives and finds nobody waiting. With the failed
    // load at start that makes three loads and one show.
    Ask(world, *ads, "first");
    world.RunFor(1.0);
    Ask(world, *ads, "second");
    world.RunFor(10.0);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded load"), 3u);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u);
    EXPECT_EQ(Rewards(log), 1u);
    EXPECT_TRUE(ads->AdmobRewardedLoaded) << "the later video is kept";

    Ask(world, *ads, "next");
    // Just past the 2 s wait: the kept video is shown without a 3 s load, and with the event that
    // a late show does not send.
    world.RunFor(2.1);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 2u);
    EXPECT_EQ(Sent("next_rewarded_ad_shown"), 1u);
}

TEST(RewardedVideos, VideosCountAsPossibleOnlyWithAManagerEnoughMemoryAndAServiceThatCanStart) {
    struct Case {
        const char* name;
        bool manager;
        int memoryMB;
        bool online;
        bool consentFails;
        bool possible;
    };
    // Each row after the first changes one condition of the "started" row, so a false answer can
    // be put down to that condition alone.
    for (const Case c : {Case{"started", true, 4096, true, false, true},
                         Case{"no manager", false, 4096, true, false, false},
                         Case{"small device", true, 1024, true, false, false},
                         Case{"offline at launch", true, 4096, false, false, false},
                         Case{"consent error", true, 4096, true, true, false}}) {
        engine::World world;
        engine::Platform().device.systemMemoryMB = c.memoryMB;
        engine::Platform().device.networkReachable = c.online;
        if (c.consentFails) sdk::ConsentScript::Answers().update = sdk::ConsentAnswer::Fails;
        if (c.manager) MakeManager(world, {.banners = 0, .rects = 0, .interstitials = 0});
        world.RunFor(3.0);
        EXPECT_EQ(Advertising::CanShowRewardedVideos(), c.possible) << c.name;
    }
}
