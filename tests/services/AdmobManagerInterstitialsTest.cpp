// Interstitials: the slot chain, the show request and its delayed show under the overlay, the
// closed and failed handlers, and the park's countdown they re-arm.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Platform.h"
#include "sdk/Analytics.h"
#include "services/Advertising.h"
#include "support/AdsLaunch.h"

using ads_test::MakeManager;
using ads_test::OverlayUp;
using ads_test::Placements;
using ads_test::Times;

namespace {

// Started, with the interstitial chain through and analytics ready.
AdmobManager* LoadedManager(engine::World& world, int interstitials) {
    // Banners and rectangles are left out, so the interstitial chain is the only slot chain that
    // runs.
    AdmobManager* ads = MakeManager(world, {.banners = 0, .rects = 0, .interstitials = interstitials});
    ads_test::RunUntilStarted(world);
    // The chain begins one second after the service has started and takes its slots one after
    // another, so the wait grows by a second per slot: 5 s for three.
    world.RunFor(2.0 + interstitials);
    // Events are dropped until a dependency check has finished. Any check still held is finished
    // here, or Sent would count nothing.
    sdk::Analytics::CompleteChecks();
    world.Step();
    return ads;
}

size_t Sent(const std::string& name) {
    const auto& events = sdk::Analytics::SentEvents();
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

// Taken from the real clock, so it can be subtracted from the times that the service log gives.
double Now(const engine::World& world) { return engine::Clock::ToSeconds(world.clock.realTicks); }

}  // namespace

TEST(Interstitials, TheChainLoadsEachSlotOnceAndAFurtherStepDoesNothing) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, 3);
    EXPECT_EQ(Placements("interstitial load"),
              (std::vector<std::string>{"interstitial-0", "interstitial-1", "interstitial-2"}));
    // The chain has already passed its last slot, so this call must not begin again at slot 0; the
    // load count stays at 3.
    ads->LoadNextAd();
    world.RunFor(2.0);
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), 3u);
    for (const auto& slot : ads->interstitialReferences) EXPECT_TRUE(slot->isInterstitialLoaded);
}

TEST(Interstitials, ARequestReloadsTheSlotsNotReadyAndShowsTheFirstReadyHalfASecondLater) {
    engine::World world;
    // The answer stays scripted for the whole test, so slot 0 fails in the chain and again on the
    // reload, which leaves slot 1 as the first ready one.
    sdk::AdsScript::SetPlacement("interstitial-0", {.load = sdk::LoadAnswer::Fails});
    AdmobManager* ads = LoadedManager(world, 3);
    ASSERT_FALSE(ads->interstitialReferences[0]->isInterstitialLoaded);
    // Raised by hand, so that finding it false further down proves the request cleared it.
    ads->canShowAd = true;

    const double asked = Now(world);
    ads->ShowInterstitialAd("boat_level2");
    EXPECT_TRUE(OverlayUp(*ads));
    EXPECT_EQ(Sent("boat_level2_interstitial_ad_shown"), 1u);  // sent before the advert shows
    // The loads now read 0, 1, 2, 0: the last one is the request's own reload of the slot that was
    // not ready.
    EXPECT_EQ(Placements("interstitial load").back(), "interstitial-0");
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial show"), 0u);

    world.RunFor(1.0);
    ASSERT_EQ(Placements("interstitial show"), (std::vector<std::string>{"interstitial-1"}));
    EXPECT_NEAR(Times("interstitial show")[0] - asked, 0.5, 1e-9);
    EXPECT_FALSE(ads->canShowAd);  // the next resume shows no app-open advert

    ads_test::RunUntil(world, [&] { return !OverlayUp(*ads); }, 5.0);
    // The three seconds run from the request, not from the show half a second later. One frame of
    // slack is allowed because the world moves in whole frames.
    EXPECT_NEAR(Now(world) - asked, 3.0, 1.0 / 60.0 + 1e-9);
}

TEST(Interstitials, TheClosedAdvertHidesTheOverlayReloadsItsSlotAndTheFailedOneWaitsForTheNextRequest) {
    struct Case {
        const char* name;
        sdk::ShowAnswer show;
        // Loads on top of the chain's single one, counted before the second request is made.
        size_t reloadsAtOnce;
    };
    for (const Case c : {Case{"closed", sdk::ShowAnswer::OpensAndCloses, 1}, Case{"failed", sdk::ShowAnswer::FailsToShow, 0}}) {
        engine::World world;
        sdk::AdsScript::Format(sdk::AdFormat::Interstitial).show = c.show;
        AdmobManager* ads = LoadedManager(world, 1);
        ads->ShowInterstitialAd("timebased");
        // Leaves room for the half-second delay, the show and whichever handler answers it.
        world.RunFor(8.0);
        const InterstitialReference& slot = *ads->interstitialReferences[0];
        EXPECT_FALSE(OverlayUp(*ads)) << c.name;
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), 1 + c.reloadsAtOnce) << c.name;
        // A closed advert has its slot loaded and ready again without a new request; after a
        // failure the flag stays false until somebody asks.
        EXPECT_EQ(slot.isInterstitialLoaded, c.reloadsAtOnce == 1) << c.name;
        // Without a park the handlers leave the countdown alone and carry on.
        ads->ShowInterstitialAd("timebased");
        // Stays below the half-second delay, so the second show and the reload that its close
        // would bring cannot add to the count.
        world.RunFor(0.1);
        // Both cases reach 2 by different ways: the closed slot was reloaded by its handler and is
        // ready now, the failed one is reloaded by this second request.
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), 2u) << c.name;
    }
}

TEST(Interstitials, ARequestThatCannotBeServedStillStopsTheParksCountdown) {
    struct Case {
        const char* name;
        int interstitials;
        bool connected;
        bool started;
        size_t consentUpdates;  // asked for by the request
    };
    const std::vector<Case> cases{
        {"no slots", 0, true, true, 0},
        {"disconnected", 2, false, true, 0},
        {"service not started", 2, true, false, 1},
    };
    for (const Case& c : cases) {
        engine::World world;
        // With a negative start time the service does not report that it has started, which leaves
        // the manager in the state this case needs.
        if (!c.started) sdk::AdsScript::SetStartSeconds(-1.0);
        AdmobManager* ads = ads_test::BootIntoPark(world);
        ASSERT_NE(ads, nullptr) << c.name;
        world.RunFor(6.0);  // past the app-open advert of the start
        ads->interstitialReferences.resize(static_cast<size_t>(c.interstitials));
        // Only the manager's own flag is changed; the device's network setting is left as it was.
        ads->iConnected = c.connected;
        ParkManager* park = ParkManager::instance.Get();
        // Set by hand, so the false read after the request can only come from the request.
        park->canShowAd = true;
        // The start-up has asked for consent too, so the count before the request is taken off to
        // leave the request's share.
        const size_t updates = sdk::ServiceLog::Count("consent update");
        // The answer is true even though no advert can follow, so it does not tell a caller
        // whether one will be shown.
        EXPECT_TRUE(Advertising::ShowInterstitialAd("timebased"));
        EXPECT_FALSE(park->canShowAd) << c.name;
        EXPECT_EQ(sdk::ServiceLog::Count("consent update") - updates, c.consentUpdates) << c.name;
        world.RunFor(4.0);
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial show"), 0u) << c.name;
        EXPECT_EQ(Sent("timebased_interstitial_ad_shown"), 0u) << c.name;
        EXPECT_FALSE(OverlayUp(*ads)) << c.name;
    }
}

TEST(Interstitials, ASlotThatStopsBeingReadyBeforeTheDelayedShowLeavesTheOverlayUpThreeSeconds) {
    engine::World world;
    AdmobManager* ads = LoadedManager(world, 1);
    const double asked = Now(world);
    ads->ShowInterstitialAd("timebased");
    // The request found the slot ready and raised the overlay. Clearing the flag before the half
    // second is over shows that the delayed step checks it again. With no advert there is no
    // closed or failed handler to hide the overlay, so only its three-second limit does.
    ads->interstitialReferences[0]->isInterstitialLoaded = false;
    ads_test::RunUntil(world, [&] { return !OverlayUp(*ads); }, 5.0);
    EXPECT_NEAR(Now(world) - asked, 3.0, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial show"), 0u);
}

TEST(Interstitials, TheParksTimedInterstitialFiresByItsCountdownAndEachCloseRearmsIt) {
    engine::World world;
    // The park takes its waiting time from this key, and a short one keeps two full rounds brief.
    engine::Prefs::SetFloat("timedelay", 10.0f);
    AdmobManager* ads = ads_test::BootIntoPark(world);
    ASSERT_NE(ads, nullptr);
    ParkManager* park = ParkManager::instance.Get();
    ASSERT_NE(park, nullptr);
    const float interval = park->_remoteWait;
    const double parkStart = Now(world);
    bool overlayLeftUp = false;
    double overlaySince = -1.0;
    // Two rounds of count, request, show and close.
    ads_test::RunUntil(
        world,
        [&] {
            // Up with no advert on screen: the overlay is waiting for one.
            const bool waiting = OverlayUp(*ads) && !sdk::AdsScript::OnScreen();
            // Marks the frame in which the overlay began to wait; -1 means that it is not waiting
            // now.
            if (waiting && overlaySince < 0) overlaySince = Now(world);
            if (!waiting) overlaySince = -1.0;
            // The limit is the overlay's three seconds plus half a second of slack. The flag is
            // kept once set, so a single overrun anywhere in the run is caught.
            if (overlaySince >= 0 && Now(world) - overlaySince > 3.5) overlayLeftUp = true;
            // Stops at the second close; with an interval of 10 s the time limit below comes to 72
            // s.
            return sdk::ServiceLog::Count("interstitial closed") == 2;
        },
        4.0 * (interval + 8.0));
    world.RunFor(0.5);
    const std::vector<double> shows = Times("interstitial show");
    ASSERT_EQ(shows.size(), 2u);
    // The first request comes after the countdown's start (1 s) and its interval plus one.
    EXPECT_NEAR(shows[0] - parkStart, 1.0 + interval + 1.0 + 0.5, 1.0);
    // The second counts from the first close.
    const double closed = Times("interstitial closed")[0];
    // With an interval of 10 s the second show is due about 11.5 s after the first close: the
    // interval, one second more and the half-second delay.
    EXPECT_NEAR(shows[1] - closed, interval + 1.0 + 0.5, 1.5);
    EXPECT_TRUE(park->canShowAd);
    // The second close set the count back and only half a second has passed since. Without the
    // reset it would stand above the interval.
    EXPECT_LT(park->gameTime, 2.0f);
    EXPECT_FALSE(overlayLeftUp);
    EXPECT_FALSE(OverlayUp(*ads));
    // Every shown slot is loaded again after its close.
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), ads->interstitialReferences.size() + 2);
}

TEST(Interstitials, TheLevelEndInterstitialStopsTheCountdownUntilItsCloseRearmsIt) {
    engine::World world;
    AdmobManager* ads = ads_test::BootIntoPark(world);
    ParkManager* park = ParkManager::instance.Get();
    ASSERT_NE(park, nullptr);
    world.RunFor(8.0);  // the app-open advert of the start has come and gone; slots loaded
    // A value well above zero, so that reading less than 1 after the close proves a reset and not
    // merely a pause.
    park->gameTime = 5.0f;
    EXPECT_TRUE(Advertising::ShowInterstitialAd("boat_level2"));  // as the level-end button asks
    EXPECT_FALSE(park->canShowAd);
    ads_test::RunUntil(world, [] { return sdk::ServiceLog::Count("interstitial closed") == 1; }, 10.0);
    world.RunFor(0.1);
    EXPECT_TRUE(park->canShowAd);
    EXPECT_LT(park->gameTime, 1.0f);
    EXPECT_FALSE(OverlayUp(*ads));
}

TEST(Interstitials, ASmallDeviceShowsNoneAndLeavesTheParksCountdownRunning) {
    engine::World world;
    // Set before the boot, because the manager looks at the memory size when it is created.
    engine::Platform().device.systemMemoryMB = 1024;
    AdmobManager* ads = ads_test::BootIntoPark(world);
    ParkManager* park = ParkManager::instance.Get();
    world.RunFor(6.0);  // past the app-open advert of the start
    park->canShowAd = true;
    ads->ShowInterstitialAd("timebased");
    // A small device turns the request away before the countdown is touched, unlike the refused
    // requests of a larger device, which do stop it.
    EXPECT_TRUE(park->canShowAd);
    EXPECT_FALSE(OverlayUp(*ads));
    world.RunFor(3.0);
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial show"), 0u);
}
