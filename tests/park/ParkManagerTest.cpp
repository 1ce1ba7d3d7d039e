// The park manager's start-up on the real park scene: reset and restore launches, the mode
// decision, the money label, the timed-interstitial countdown, lifecycle saves and the relay.
#include <gtest/gtest.h>

#include <functional>

#include "content/Scenes.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/Sender.h"
#include "park/unlocks/UnlockLand.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/ParkLaunch.h"

namespace {

// Loads the park with the store prepared by `prepare`; optionally with an advertising manager
// kept from the boot scene, as in a real launch.
struct ParkLaunch {
    // Constructed before the constructor body, so it already exists when `prepare` writes
    // preferences, and it is destroyed only after `park` has gone out of use.
    engine::World world;
    ParkManager* park = nullptr;

    // The order matters: the preferences are written first, then the advertising manager is put in
    // the world, and only then is the park loaded, so its start-up sees both. No frame is stepped
    // here, which lets a test check what loading alone does before it calls Frame.
    explicit ParkLaunch(const std::function<void()>& prepare, bool withAds = false) {
        if (prepare) prepare();
        if (withAds) park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
    }
    void Frame() { world.Step(); }
};

// Can be passed directly as `prepare`, or called first in a longer lambda that then adds its own
// keys.
void PastTheTutorial() { park_test::SetPastTheTutorial(); }

// Reads one mixer parameter. The odd starting value comes back when there is no mixer or nothing
// is written to it, so it can't be mistaken for the 0 or -80 that the tests expect.
float Mixer(ParkManager* park, const char* name) {
    float value = 12345.0f;
    if (park->audioMixer) park->audioMixer->GetFloat(name, value);
    return value;
}
}  // namespace

// Tutorial 0 selects the reset. The keys that are to be reset are seeded with values unlike the
// expected ones (Investor 0 becomes 1000, Briefcase 3 becomes 210), while the keys that must
// survive are expected back exactly as seeded. The preferences are checked straight after loading,
// before any frame.
TEST(ParkStartup, ResetLaunchClearsTheParkProgressKeepsTheRestAndStartsABoatLevel) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("Tutorial", 0);
        engine::Prefs::SetInt("dollar", 500);
        engine::Prefs::SetInt("Gameplay", 1);
        engine::Prefs::SetInt("UnlockedSegments", 3);
        engine::Prefs::SetInt("LevelNo", 2);
        engine::Prefs::SetFloat("ChairSwingRemainingPrice", 20.0f);
        engine::Prefs::SetFloat("CottonCandyRemainingPrice", 15.0f);
        engine::Prefs::SetFloat("ShipProgression", 0.34f);
        engine::Prefs::SetFloat("ShipProgressionTotal", 0.68f);
        engine::Prefs::SetInt("ShipUnlocked", 2);
        engine::Prefs::SetInt("SelectedShip", 1);
        engine::Prefs::SetInt("ShipClaim1", 1);
        engine::Prefs::SetString("OnboardingStep", "GoToShipPoint");
        engine::Prefs::SetInt("ManagerUnlockGate", 1);
        engine::Prefs::SetInt("Investor", 0);
        engine::Prefs::SetInt("Briefcase", 3);
        engine::Prefs::SetInt("InsideBufferValue", 9);
    });
    ASSERT_NE(launch.park, nullptr);
    struct IntKey {
        const char* key;
        int expected;
    };
    // The -1 default tells a key that was written as 0 from one that is absent: deleting "dollar"
    // instead of storing 0 would fail here.
    for (const IntKey& k : {IntKey{"dollar", 0}, {"Gameplay", 0}, {"UnlockedSegments", 0}, {"LevelNo", 0},
                            {"ShipUnlocked", 2}, {"SelectedShip", 1}, {"ShipClaim1", 1}, {"ManagerUnlockGate", 1},
                            {"Investor", 1000}, {"Briefcase", 210}, {"InsideBufferValue", 9}})
        EXPECT_EQ(engine::Prefs::GetInt(k.key, -1), k.expected) << k.key;
    EXPECT_EQ(engine::Prefs::GetFloat("ChairSwingRemainingPrice"), 100.0f);
    EXPECT_EQ(engine::Prefs::GetFloat("CottonCandyRemainingPrice"), 400.0f);
    // Both progress values are expected to be 0, so the -1 default is needed to prove that they
    // are stored and not merely missing.
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgression", -1.0f), 0.0f);
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgressionTotal", -1.0f), 0.0f);
    EXPECT_EQ(engine::Prefs::GetString("OnboardingStep"), "GoToShipPoint");
    // The saved InsideBufferValue of 9 survives above, yet a reset launch must not carry it into
    // the live count.
    EXPECT_EQ(launch.park->numberOfObjectsInsideBuffer, 0);
    EXPECT_EQ(launch.park->NumberOfNpcsToSpawn, 0);

    launch.Frame();  // the first frame decides the mode
    EXPECT_TRUE(ParkManager::isBoatScene);
    ASSERT_TRUE(launch.park->BoatScene);
    EXPECT_TRUE(launch.park->BoatScene->activeSelf());
    EXPECT_FALSE(launch.park->inGameplay);
    // Neither this key nor ActivityAvailableItems is seeded above, so both values have to come
    // from the start-up itself.
    EXPECT_EQ(engine::Prefs::GetInt("ShipClaim0"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems"), 3);
    EXPECT_EQ(Mixer(launch.park, "AmbianceMusic"), 0.0f);
    EXPECT_EQ(engine::Platform().screen.sleepTimeout, -1);
}

// The counterpart of the reset test, where an Investor count of 0 became 1000: here 7 stays 7.
// Briefcase ends at 210 whether it was 3 there or 0 here, and loading alone is enough, with no
// frame stepped.
TEST(ParkStartup, InvestorPileKeepsANonZeroCountAndTheBriefcaseIsRefilledEveryLaunch) {
    ParkLaunch launch([] {
        PastTheTutorial();
        engine::Prefs::SetInt("Investor", 7);
        engine::Prefs::SetInt("Briefcase", 0);
    });
    EXPECT_EQ(engine::Prefs::GetInt("Investor"), 7);
    EXPECT_EQ(engine::Prefs::GetInt("Briefcase"), 210);
}

TEST(ParkStartup, RestoreLaunchClampsTheBuffersAndEntersParkMode) {
    ParkLaunch launch([] {
        PastTheTutorial();
        // Both counts are seeded above their limits so that the clamp shows: 30 ends as 15 and 80
        // as 45.
        engine::Prefs::SetInt("InsideBufferValue", 30);
        engine::Prefs::SetInt("OuterBufferValue", 80);
        engine::Prefs::SetFloat("timedelay", 45.0f);
    });
    EXPECT_EQ(launch.park->numberOfObjectsInsideBuffer, 30);  // clamped on the first frame
    launch.Frame();
    EXPECT_EQ(launch.park->numberOfObjectsInsideBuffer, 15);
    EXPECT_EQ(launch.park->NumberOfNpcsToSpawn, 45);
    EXPECT_FALSE(ParkManager::isBoatScene);
    EXPECT_FALSE(launch.park->BoatScene->activeSelf());
    ASSERT_TRUE(launch.park->PlayerCamera);
    EXPECT_TRUE(launch.park->PlayerCamera->activeSelf());
    // The boat launch leaves this same parameter at 0, so the value also tells the two modes
    // apart.
    EXPECT_EQ(Mixer(launch.park, "AmbianceMusic"), -80.0f);
    EXPECT_TRUE(launch.park->inGameplay);
    EXPECT_TRUE(launch.park->canShowAd);
    EXPECT_EQ(launch.park->_remoteWait, 45.0f);
}

TEST(ParkStartup, MissingOrNonPositiveTimeDelayCountsAsThirtySeconds) {
    // 0 stands for a missing key, because the lambda then writes nothing. The negative value is
    // really stored and must also give 30, while 45 must come through unchanged.
    for (float stored : {0.0f, -5.0f, 45.0f}) {
        ParkLaunch launch([stored] {
            PastTheTutorial();
            if (stored != 0.0f) engine::Prefs::SetFloat("timedelay", stored);
        });
        launch.Frame();
        EXPECT_EQ(launch.park->_remoteWait, stored > 0.0f ? stored : 30.0f) << stored;
    }
}

TEST(ParkStartup, AppOpenAdvertIsAskedForOnlyWhenTheAdvertisingManagerExists) {
    for (bool withAds : {false, true}) {
        // Declared before the launch so that lines logged during loading and the first frame are
        // captured, and made anew for each case so that one case can't satisfy the other.
        engine::LogCapture log;
        ParkLaunch launch(PastTheTutorial, withAds);
        launch.Frame();
        EXPECT_EQ(log.Contains("app-open advert requested"), withAds) << withAds;
    }
}

TEST(ParkStartup, MoneyLabelShowsTheSavedMoneyOnTheFirstFrame) {
    ParkLaunch launch([] {
        PastTheTutorial();
        engine::Prefs::SetInt("dollar", 1050);
    });
    launch.Frame();
    ASSERT_TRUE(launch.park->MoneyCounter);
    // 1050 is 1.05 thousand, which lies halfway between two one-decimal labels; it must round up
    // to 1.1, not drop to 1.0.
    EXPECT_EQ(launch.park->MoneyCounter->text, "$1.1K");
    engine::Prefs::SetInt("dollar", 25'000'000);
    // The preference was changed directly, so the label is redrawn by hand before it is read
    // again.
    launch.park->PrintMoney(false);
    EXPECT_EQ(launch.park->MoneyCounter->text, "$25.0M");
}

TEST(TimedInterstitial, CountsDownOnceASecondAndRequestsAfterTheIntervalThenWaitsToBeRearmed) {
    engine::LogCapture log;
    ParkLaunch launch(
        [] {
            PastTheTutorial();
            engine::Prefs::SetFloat("timedelay", 30.0f);
        },
        true);
    ASSERT_TRUE(launch.park->AdBreakText);
    launch.Frame();  // first frame at t = 0 starts the countdown
    std::vector<std::string> labels;
    double requestedAt = -1.0;
    // Counts whole-line matches instead of asking whether one exists, so that a repeated request
    // would also be noticed.
    auto requests = [&] {
        size_t n = 0;
        for (const auto& l : log.Lines()) n += l.text == "interstitial requested: timebased" ? 1 : 0;
        return n;
    };
    // Taken after the first frame. The loop records a label only when the count rises, so the drop
    // back to 0 at the request adds none.
    float lastCount = launch.park->gameTime;
    // Runs to 40 s, well past the expected request at 32 s, so a countdown that restarted by
    // itself would add extra labels and fail the comparison.
    while (launch.world.clock.realTicks < engine::Clock::ToTicks(40.0)) {
        launch.Frame();
        if (launch.park->gameTime > lastCount) labels.push_back(launch.park->AdBreakText->text);
        lastCount = launch.park->gameTime;
        if (requestedAt < 0 && requests() == 1) requestedAt = engine::Clock::ToSeconds(launch.world.clock.gameTicks);
    }
    std::vector<std::string> expected;
    // With a 30 s interval the labels run from 29 down to 1, then show 0 twice: the count goes one
    // step past the interval before the request, and the label stays at 0 instead of turning
    // negative.
    for (int s = 29; s >= 1; --s) expected.push_back(std::to_string(s));
    expected.push_back("0");
    expected.push_back("0");
    EXPECT_EQ(labels, expected);
    EXPECT_DOUBLE_EQ(requestedAt, 32.0);
    EXPECT_FALSE(launch.park->canShowAd);
    EXPECT_EQ(launch.park->gameTime, 0.0f);

    launch.world.RunFor(10.0);  // frozen until re-armed
    EXPECT_EQ(launch.park->gameTime, 0.0f);
    EXPECT_EQ(requests(), 1u);

    launch.park->canShowAd = true;  // as the interstitial's closed handler does
    launch.park->StartSequence(launch.park->CallTimerBasedAdCoroutine());  // a second start adds nothing
    launch.world.RunFor(5.0);
    // The lower bound proves that the countdown resumed after re-arming. The upper bound proves
    // that only one is running, since two would raise the count about twice as fast and pass 5.
    EXPECT_GE(launch.park->gameTime, 4.0f);
    EXPECT_LE(launch.park->gameTime, 5.0f);
}

TEST(TimedInterstitial, WithoutTheAdvertisingManagerTheCountStillRestarts) {
    ParkLaunch launch([] {
        PastTheTutorial();
        engine::Prefs::SetFloat("timedelay", 30.0f);
    });
    launch.Frame();
    // Just past the 32 s at which the request is made with the same interval. A count of 0 alone
    // could mean that the countdown never started, so canShowAd being false is what shows that the
    // cycle completed.
    launch.world.RunFor(32.5);
    EXPECT_FALSE(launch.park->canShowAd);
    EXPECT_EQ(launch.park->gameTime, 0.0f);
}

TEST(ParkLifecycle, VisitorCountsAreSavedOnQuitResumeAndFocusLossOnly) {
    struct Case {
        const char* name;
        std::function<void(engine::World&)> raise;
        bool saves;
    };
    // Pause and focus events carry a flag, and only one direction of each saves: resuming and
    // losing focus do, pausing and gaining focus do not.
    const Case cases[] = {
        {"quit", [](engine::World& w) { w.RaiseQuit(); }, true},
        {"resume", [](engine::World& w) { w.RaisePause(false); }, true},
        {"pause", [](engine::World& w) { w.RaisePause(true); }, false},
        {"focus lost", [](engine::World& w) { w.RaiseFocus(false); }, true},
        {"focus gained", [](engine::World& w) { w.RaiseFocus(true); }, false},
    };
    for (const Case& c : cases) {
        ParkLaunch launch(PastTheTutorial);
        launch.Frame();
        ParkManager* park = launch.park;
        // Visitors already placed by the launch are dropped so that the sizes are known. Three
        // inside and five outside differ on purpose, so swapped keys would be caught.
        park->InsideParkBuffer.clear();
        park->OutsideParkBuffer.clear();
        for (int i = 0; i < 3; ++i)
            park->InsideParkBuffer.push_back(launch.world.CreateObject("In")->AddComponent<NpcController>());
        for (int i = 0; i < 5; ++i)
            park->OutsideParkBuffer.push_back(launch.world.CreateObject("Out")->AddComponent<NpcController>());
        // No buffer size can be -1, so finding it afterwards proves that the event wrote nothing.
        // It is set after the first frame so that nothing done at start-up can overwrite it.
        engine::Prefs::SetInt("InsideBufferValue", -1);
        engine::Prefs::SetInt("OuterBufferValue", -1);
        c.raise(launch.world);
        EXPECT_EQ(engine::Prefs::GetInt("InsideBufferValue"), c.saves ? 3 : -1) << c.name;
        EXPECT_EQ(engine::Prefs::GetInt("OuterBufferValue"), c.saves ? 5 : -1) << c.name;
    }
}

TEST(ParkRelay, EachMessageRaisesTheCottonCandyStockAndTheSecondEndsTheActivity) {
    ParkLaunch launch(PastTheTutorial);
    launch.Frame();
    // The activity joins Activities when it is bought; put the scene's cotton-candy stand there.
    ASSERT_GE(launch.park->UnlockableSegments.size(), 2u);
    RideManager* activity = launch.park->UnlockableSegments[1]->GetComponentInChildren<RideManager>(true);
    ASSERT_NE(activity, nullptr);
    // Makes the stand the only entry, so the relayed messages have no other activity to reach.
    launch.park->Activities.assign(1, activity);
    ASSERT_NE(activity, nullptr);
    activity->CurrentItemsForActivity = 0;
    // A plain local object with no link to the park; its messages arrive only through the
    // manager's subscription, which is what disabling the manager cuts below.
    Sender sender;
    sender.SendMessageToReceiver("candy");
    EXPECT_EQ(activity->CurrentItemsForActivity, 1);
    sender.SendMessageToReceiver("candy");
    EXPECT_EQ(activity->CurrentItemsForActivity, 2);
    launch.park->SetEnabled(false);  // unsubscribed while disabled
    sender.SendMessageToReceiver("candy");
    EXPECT_EQ(activity->CurrentItemsForActivity, 2);
}

TEST(OnboardingCashCheck, EndsTheActivityStepOnlyWhenAllFourConditionsHold) {
    struct Case {
        const char* name;
        const char* step;
        int money;
        int ridesUnlocked;
        bool alreadyDone;
        bool fires;
        bool withAds = true;
    };
    // The first row meets every condition, and each of the next four breaks exactly one of them.
    // The last row meets them all without an advertising manager: the step must still end, but no
    // event may be sent.
    const Case cases[] = {
        {"all hold", "GoToUnlockFirstActivityHalf", 400, 1, false, true},
        {"other step", "GoToShipPoint", 400, 1, false, false},
        {"too little money", "GoToUnlockFirstActivityHalf", 395, 1, false, false},
        {"two rides", "GoToUnlockFirstActivityHalf", 400, 2, false, false},
        {"already done", "GoToUnlockFirstActivityHalf", 400, 1, true, false},
        {"no advertising manager", "GoToUnlockFirstActivityHalf", 400, 1, false, true, false},
    };
    for (const Case& c : cases) {
        ParkLaunch launch(PastTheTutorial, c.withAds);
        launch.Frame();
        ParkManager* park = launch.park;
        ASSERT_GE(park->PurchasableSegments.size(), 2u);
        UnlockLand* activitySurface = park->PurchasableSegments[1].Get();
        // Fixes the price so that the money rows sit at its edge: 400 is exactly enough, 395 is 5
        // short.
        activitySurface->LandRemainPrice = 400.0f;
        // Emptied first so that the number of rides is exactly what the row asks for.
        park->AvailableRidesInPark.clear();
        for (int i = 0; i < c.ridesUnlocked; ++i)
            park->AvailableRidesInPark.push_back(launch.world.CreateObject("Ride")->AddComponent<RideManager>());
        park->isOnce = c.alreadyDone;
        // Stored after the first frame, so that frame's onboarding restore does not act on the
        // row's step; the check run by ConvertDollars is what meets it.
        engine::Prefs::SetString("OnboardingStep", c.step);
        engine::Prefs::SetInt("dollar", c.money);
        // Discards events sent during the launch, so any found below come from the ConvertDollars
        // call.
        sdk::Analytics::ClearSentEvents();
        park->ConvertDollars(true);
        const auto& sent = sdk::Analytics::SentEvents();
        bool logged = std::find(sent.begin(), sent.end(), "level2_cash_collection") != sent.end();
        EXPECT_EQ(logged, c.fires && c.withAds) << c.name;
        // Compares two truths, so a row that must not fire also fails if the step has moved to the
        // end.
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep") == "OnboardingEnd", c.fires) << c.name;
        if (c.fires && activitySurface->pointingArrow) {
            EXPECT_TRUE(activitySurface->pointingArrow->activeSelf()) << c.name;
        }
    }
}
