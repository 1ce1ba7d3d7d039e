// The advertising manager's start-up: consent, the service start and the staged loading of
// every format, through the scripted stand-ins; offline and small devices; the scene load.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "park/core/SplashManager.h"
#include "support/AdsLaunch.h"

using ads_test::MakeManager;
using ads_test::Times;

TEST(AdsStartup, ConsentThenServiceStartThenEachFormatLoadsOnItsStage) {
    engine::World world;
    AdmobManager* ads = MakeManager(world);
    ASSERT_TRUE(ads_test::RunUntilStarted(world));
    // Covers the last stage, which comes one second after the start report.
    world.RunFor(2.0);

    const std::vector<double> consent = Times("consent update");
    const std::vector<double> start = Times("ads start");
    const std::vector<double> started = Times("ads started");
    ASSERT_EQ(consent.size(), 1u);
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(consent[0], 0.0);  // the first frame
    EXPECT_GT(start[0], consent[0]);
    // The stages are measured from this report and not from the launch, so the time taken by
    // consent and the service start does not shift them.
    const double s = started[0];
    // Counted from the start report, in game seconds of a clock that runs at scale 1.
    const std::vector<std::pair<const char*, double>> stages{
        {"app-open load", 0.0}, {"banner load", 0.5}, {"medium rectangle load", 0.7}, {"interstitial load", 1.0}};
    for (const auto& [what, offset] : stages) {
        const std::vector<double> at = Times(what);
        ASSERT_FALSE(at.empty()) << what;
        // Only the first load of each format belongs to the stage; later slots of a chain follow
        // the answers instead.
        EXPECT_NEAR(at[0] - s, offset, 1e-9) << what;
    }
    EXPECT_TRUE(ads->AdmobLoaded);
    EXPECT_TRUE(ads->iConnected);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(AdsStartup, EachSlotChainLoadsItsSlotsInListOrderOneAfterTheOthersAnswer) {
    engine::World world;
    // A failure in the middle of the chain, to show that it neither stops the chain nor makes it
    // repeat the slot.
    sdk::AdsScript::SetPlacement("banner-1", {.load = sdk::LoadAnswer::Fails});
    MakeManager(world, {.banners = 3, .rects = 2, .interstitials = 3});
    world.RunFor(12.0);
    using ads_test::Placements;
    EXPECT_EQ(Placements("banner load"), (std::vector<std::string>{"banner-0", "banner-1", "banner-2"}));
    EXPECT_EQ(Placements("medium rectangle load"), (std::vector<std::string>{"rect-0", "rect-1"}));
    EXPECT_EQ(Placements("interstitial load"),
              (std::vector<std::string>{"interstitial-0", "interstitial-1", "interstitial-2"}));
    // A slot's request follows the answer of the one before it, a failure included.
    const std::vector<double> loads = Times("banner load");
    // The first success is the answer of banner-0, and the request for banner-1 carries the very
    // same time, so the next load is asked for on the frame of the answer.
    EXPECT_EQ(Times("banner loaded")[0], loads[1]);
    // The first failure is the answer of banner-1, and it sets off banner-2 in the same way.
    EXPECT_EQ(Times("banner load failed")[0], loads[2]);
}

TEST(AdsStartup, ConsentAnswersDecideWhetherTheServiceStarts) {
    struct Case {
        const char* name;
        sdk::ConsentAnswer update;
        // Matters only in the rows where consent is required; in the others no form is shown and
        // the value has no effect.
        sdk::FormAnswer form;
        bool online;
        bool starts;
        // True for the form error as well: the form was asked for, and the error came as its
        // answer.
        bool formShown;
        bool errorLogged;
    };
    const std::vector<Case> cases{
        {"not required", sdk::ConsentAnswer::NotRequired, sdk::FormAnswer::Consents, true, true, false, false},
        {"required, given", sdk::ConsentAnswer::Required, sdk::FormAnswer::Consents, true, true, true, false},
        {"required, declined", sdk::ConsentAnswer::Required, sdk::FormAnswer::Declines, true, false, true, false},
        {"form error", sdk::ConsentAnswer::Required, sdk::FormAnswer::Fails, true, false, true, true},
        {"update error", sdk::ConsentAnswer::Fails, sdk::FormAnswer::Consents, true, false, false, true},
        {"offline", sdk::ConsentAnswer::NotRequired, sdk::FormAnswer::Consents, false, false, false, false},
    };
    for (const Case& c : cases) {
        engine::World world;
        engine::LogCapture log;
        // The manager looks at the network when it is created, so the device has to be set up
        // before that.
        engine::Platform().device.networkReachable = c.online;
        sdk::ConsentScript::Answers().update = c.update;
        sdk::ConsentScript::Answers().form = c.form;
        AdmobManager* ads = MakeManager(world);
        world.RunFor(10.0);
        // The flag follows a permitted start, so a declined form leaves it false just as an error
        // does.
        EXPECT_EQ(AdmobManager::initializeOnce.Value(), c.starts) << c.name;
        EXPECT_EQ(sdk::ServiceLog::Count("ads start"), c.starts ? 1u : 0u) << c.name;
        // Offline not even the consent update is asked for, and the last check shows that this is
        // not logged as an error.
        EXPECT_EQ(sdk::ServiceLog::Count("consent update"), c.online ? 1u : 0u) << c.name;
        EXPECT_EQ(sdk::ServiceLog::Count("consent form"), c.formShown ? 1u : 0u) << c.name;
        EXPECT_EQ(sdk::ServiceLog::Count("banner load") > 0, c.starts) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, c.errorLogged) << c.name;
        EXPECT_EQ(ads->iConnected, c.online) << c.name;
    }
}

TEST(AdsStartup, OneConsentAnswerStartsTheServiceAndTheStagedLoadingOnce) {
    // No consent needed: the status test and the form's no-form dismissal both ask for the start.
    engine::World world;
    // With the start report two seconds away, the second request cannot be turned away by a
    // finished start; the manager must remember that it has already asked.
    sdk::AdsScript::SetStartSeconds(2.0);  // the second request arrives while the first is pending
    MakeManager(world, {.banners = 2, .rects = 1, .interstitials = 2});
    world.RunFor(12.0);
    EXPECT_EQ(sdk::ServiceLog::Count("ads start"), 1u);
    EXPECT_EQ(sdk::ServiceLog::Count("app-open load"), 1u);
    // Two slots give two loads. Staged loading that ran twice would show up as extra loads here or
    // in one of the other formats.
    EXPECT_EQ(sdk::ServiceLog::Count("banner load"), 2u);
    EXPECT_EQ(sdk::ServiceLog::Count("medium rectangle load"), 1u);
    EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), 2u);
}

TEST(AdsStartup, LaunchedOfflineTheFirstShowRequestOnlineStartsConsentAndTheServiceButIsNotServed) {
    engine::World world;
    engine::Platform().device.networkReachable = false;
    AdmobManager* ads = MakeManager(world);
    world.RunFor(3.0);
    // The whole log is empty, so an offline launch made no service call of any kind.
    EXPECT_EQ(sdk::ServiceLog::Calls().size(), 0u);
    EXPECT_FALSE(ads->IsInvoking("FireBaseInitialization"));

    engine::Platform().device.networkReachable = true;
    // The interstitial request goes by the connection flag taken at launch, which is still false
    // although the network is back.
    ads->ShowInterstitialAd("timebased");  // not connected at launch: not even consent
    world.RunFor(1.0);
    EXPECT_EQ(sdk::ServiceLog::Count("consent update"), 0u);

    // The app-open request does notice the network and begins the start-up that was left out at
    // launch.
    ads->ShowOpenAppAd();
    ASSERT_TRUE(ads_test::RunUntilStarted(world));
    world.RunFor(3.0);
    EXPECT_EQ(sdk::ServiceLog::Count("consent update"), 1u);
    EXPECT_TRUE(ads->iConnected);
    // The request is spent on starting the service. It is not kept and served once the advert has
    // loaded.
    EXPECT_EQ(sdk::ServiceLog::Count("app-open show"), 0u);
    // This load comes from the staged loading that follows the service start.
    EXPECT_EQ(sdk::ServiceLog::Count("app-open load"), 1u);
}

TEST(AdsStartup, ASmallDeviceDropsFourInterstitialSlotsAndGetsNoAnalyticsInterstitialsOrMediumRectangles) {
    struct Case {
        int interstitials;
        size_t left;
    };
    // Six slots lose four and keep two, four lose all, and two also end at zero: the removal must
    // stop at an empty list.
    for (const Case c : {Case{6, 2}, Case{4, 0}, Case{2, 0}}) {
        engine::World world;
        engine::Platform().device.systemMemoryMB = 1024;
        AdmobManager* ads = MakeManager(world, {.banners = 2, .rects = 2, .interstitials = c.interstitials});
        EXPECT_EQ(ads->interstitialReferences.size(), c.left) << c.interstitials;
        // The survivor's name shows that slots 0 to 3 go and the later ones stay. The test for an
        // empty list avoids reading an element that is not there.
        EXPECT_EQ(ads->interstitialReferences.empty() ? std::string() : ads->interstitialReferences[0]->interstitialId,
                  c.left ? "interstitial-4" : "")
            << c.interstitials;
        // The manager records 0 here and not the device's 1024, so the field cannot be used to
        // read a small device's real memory size.
        EXPECT_EQ(ads->memorySize, 0.0f);
        EXPECT_FALSE(ads->IsInvoking("FireBaseInitialization"));
        ASSERT_TRUE(ads_test::RunUntilStarted(world));
        world.RunFor(6.0);
        EXPECT_EQ(sdk::ServiceLog::Count("banner load"), 2u);
        EXPECT_EQ(sdk::ServiceLog::Count("app-open load"), 1u);
        EXPECT_EQ(sdk::ServiceLog::Count("medium rectangle load"), 0u);
        // Slots that survive the cut are still loaded, two in the first case, even though the show
        // requests below are refused.
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial load"), c.left);
        ads->ShowInterstitialAd("timebased");
        ads->ShowRectBannerAd();
        // Longer than the delayed show and the overlay's three seconds, so a late effect of either
        // request would have appeared.
        world.RunFor(5.0);
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial show"), 0u);
        EXPECT_EQ(sdk::ServiceLog::Count("medium rectangle show"), 0u);
        EXPECT_FALSE(ads_test::OverlayUp(*ads));
    }
}

TEST(AdsStartup, ALargerDeviceOnlineSchedulesTheAnalyticsStart) {
    engine::World world;
    AdmobManager* ads = MakeManager(world);
    // For a larger device the field holds the full size in megabytes.
    EXPECT_EQ(ads->memorySize, 4096.0f);
    // Read straight after creation, while the delayed call is still waiting; once it had run it
    // would no longer be pending.
    EXPECT_TRUE(ads->IsInvoking("FireBaseInitialization"));
}

TEST(AdsStartup, TestModeGivesEveryPlacementTheNetworksSample) {
    engine::World world;
    engine::SceneObject* object = world.CreateObject("AdmobManager");
    // The object is switched off first so that the manager does not run its creation code before
    // the slots and the test flag are in place. Switching it on then runs that code over the
    // prepared lists.
    object->SetActive(false);
    auto* ads = object->AddComponent<AdmobManager>();
    ads->bannerReferences.resize(2);
    ads->rectBannerReference.resize(1);
    ads->interstitialReferences = {std::make_shared<InterstitialReference>()};
    ads->isShowTestAds = true;
    object->SetActive(true);
    EXPECT_EQ(ads->bannerReferences[1].bannerID, sdk::SamplePlacements::kBanner);
    // Medium rectangles take the banner sample; there is no separate one for them.
    EXPECT_EQ(ads->rectBannerReference[0].rectBannerID, sdk::SamplePlacements::kBanner);
    EXPECT_EQ(ads->interstitialReferences[0]->interstitialId, sdk::SamplePlacements::kInterstitial);
    EXPECT_EQ(ads->rewardedVideoAdID, sdk::SamplePlacements::kRewarded);
    EXPECT_EQ(ads->appOpenId, sdk::SamplePlacements::kAppOpen);
    EXPECT_EQ(ads->admobAppID, sdk::SamplePlacements::kApp);
}

TEST(AdsStartup, TheBootSceneShowsTheLoadingScreenAndLoadsTheParkOnceThroughTheSplash) {
    engine::World world;
    AdmobManager* ads = ads_test::BootIntoPark(world);
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(world.ActiveSceneIndex(), content::kParkScene);
    EXPECT_TRUE(ads->isOnce);
    EXPECT_NE(ParkManager::instance.Get(), nullptr);
    // Survived the load with its overlay; the boot scene's loading screen went with its scene.
    EXPECT_NE(world.Find("AdLoading"), nullptr);
    // The reference still exists but tests false, because the object it points to was destroyed
    // with the boot scene.
    EXPECT_FALSE(ads->GameLoadingScreen);
    // Raised a second time by hand. With isOnce already set it must not bring on another load, and
    // the park manager is still there afterwards.
    ads->LoadSceneRaiseEvent12();
    world.RunFor(2.0);
    EXPECT_EQ(world.ActiveSceneIndex(), content::kParkScene);
    EXPECT_NE(ParkManager::instance.Get(), nullptr);
}

TEST(AdsStartup, AManagerOutsideTheBootSceneAsksForNoSceneLoad) {
    engine::World world;
    AdmobManager* ads = MakeManager(world);
    world.RunFor(2.0);
    // The flag is raised by the request for a scene load, so it stays false for a manager created
    // on a bare world.
    EXPECT_FALSE(ads->isOnce);
}

TEST(AdsStartup, TheSceneLoadWithoutASplashComponentIsLoggedAndDoesNothing) {
    engine::World world;
    engine::LogCapture log;
    // Puts a scene that holds only the manager in the boot scene's place, so the request for the
    // load is made but finds no splash to carry it out.
    world.RegisterScene(content::kBootScene, "Splash", [](engine::World& w) { MakeManager(w); });
    world.LoadSceneNow(content::kBootScene);
    world.RunFor(2.0);
    EXPECT_TRUE(log.Contains("no splash component", engine::LogLevel::Error));
    EXPECT_EQ(world.ActiveSceneIndex(), content::kBootScene);
}

TEST(AdsStartup, ASecondManagerCreatedLaterStartsTheServiceAgain) {
    engine::World world;
    AdmobManager* first = MakeManager(world, {.banners = 1, .rects = 0, .interstitials = 0});
    ASSERT_TRUE(ads_test::RunUntilStarted(world));
    world.Destroy(first->gameObject());
    // One frame lets the destruction take effect before the second manager is created.
    world.Step();
    MakeManager(world, {.banners = 1, .rects = 0, .interstitials = 0});
    // The flag is shared by all managers and was true after the first start. Creating a new
    // manager clears it; otherwise the second one would take the service as started and load
    // nothing.
    EXPECT_FALSE(AdmobManager::initializeOnce.Value());
    ASSERT_TRUE(ads_test::RunUntilStarted(world));
    EXPECT_EQ(sdk::ServiceLog::Count("ads start"), 2u);
}

TEST(AdsStartup, OfflineOrWithAConsentErrorTheGameBootsAndPlaysWithoutAdverts) {
    // Two ways to be without adverts: offline nothing is asked for, while with a consent error the
    // manager is connected but the service does not start.
    for (bool offline : {true, false}) {
        engine::World world;
        engine::LogCapture log;
        if (offline) engine::Platform().device.networkReachable = false;
        else sdk::ConsentScript::Answers().update = sdk::ConsentAnswer::Fails;
        engine::Prefs::SetFloat("timedelay", 10.0f);
        AdmobManager* ads = ads_test::BootIntoPark(world);
        ASSERT_NE(ads, nullptr) << offline;
        ASSERT_EQ(world.ActiveSceneIndex(), content::kParkScene) << offline;
        bool overlaySeen = false;
        // 2400 frames, 40 s at 60 frames a second, are enough for a countdown of 10 s to run out.
        // Stepping by hand lets the overlay be looked at on each frame, so a brief appearance is
        // not missed.
        for (int frame = 0; frame < 60 * 40; ++frame) {
            world.Step();
            overlaySeen = overlaySeen || ads_test::OverlayUp(*ads);
        }
        EXPECT_FALSE(overlaySeen) << offline;
        EXPECT_EQ(sdk::ServiceLog::Count("ads start"), 0u) << offline;
        EXPECT_EQ(sdk::ServiceLog::Count("interstitial show") + sdk::ServiceLog::Count("app-open show"), 0u) << offline;
        // Proves that the park did ask, so the missing overlay and shows are not just the result
        // of a countdown that did not run out.
        EXPECT_TRUE(log.Contains("interstitial requested: timebased")) << offline;
        EXPECT_NE(ParkManager::instance.Get(), nullptr) << offline;
    }
}
