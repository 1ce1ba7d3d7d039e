// The boat level controller on the real park scene: a launch that starts in a boat level puts the
// selected ship on the level's route, the drive control is held and let go through its pointer
// events, the progress slider follows the ship, a restart replays the level with a fresh ship,
// and the ship numbers and the controller itself are there for the park before any level runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "boat/ShipUnlockingManager.h"
#include "boat/SplineControllerInputRail.h"
#include "boat/StopManager.h"
#include "content/BoatLayout.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/visitors/NpcController.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"

namespace {

using engine::SceneObject;

// Compares whole names, so the number at the end of an event matters: a press after stop 1 does
// not count towards the event ending in 0.
int Count(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

/// A first run (the tutorial not done): the park's first frame switches the boat root on.
void FirstRun() { engine::Prefs::SetInt("Tutorial", 0); }

/// A player past the tutorial who has not finished a boat level yet, so saved levels count.
std::function<void()> BeforeTheFirstFinish(int levelNo) {
    // The level number is captured by value, because the returned function runs later, inside the
    // `BoatLaunch` constructor.
    return [levelNo] {
        engine::Prefs::SetInt("Tutorial", 1);
        engine::Prefs::SetInt("Gameplay", 0);
        engine::Prefs::SetInt("LevelNo", levelNo);
    };
}

// Starts the program straight into a boat level and gives the tests a finger on the control.
// `world` is declared first and so built before the constructor's body fills the pointers into it,
// which are valid only as long as it lives.
struct BoatLaunch {
    engine::World world;
    ParkManager* park = nullptr;
    BoatSceneManager* boat = nullptr;

    // `prepare` runs after the world exists but before the park loads, because the load and the
    // first frames read the saved values. Preferences a test sets after this constructor cannot
    // change which ship or level came up.
    explicit BoatLaunch(const std::function<void()>& prepare, double fps = 60.0) : world(Options(fps)) {
        prepare();
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();  // the park's first frame switches the boat root on: the level starts
        world.Step();  // the controller's own first frame
        ConfirmProfileIfShown();
        boat = BoatSceneManager::instance.Get();
    }

    // Static, because it is called while the members are still being initialised.
    static engine::WorldOptions Options(double fps) {
        engine::WorldOptions o;
        o.fps = fps;
        return o;
    }

    /// The profile screen, when the boat start puts it up, is confirmed as a player would.
    void ConfirmProfileIfShown() {
        // No screen, or one without a button, is no error. Left open, the screen could cover the
        // drive control and make `Press` fail.
        if (SceneObject* confirm = world.Find("ProfileConfirmBtn"))
            if (auto* button = confirm->GetComponent<engine::Button>()) button->Tap();
    }

    // Looked up by name on each call, so no pointer is kept between presses.
    [[nodiscard]] engine::PointerEvents* Drive() const {
        SceneObject* control = world.Find("DriveControl");
        return control ? control->GetComponent<engine::PointerEvents>() : nullptr;
    }
    /// A finger on the drive control; only a control the player can reach takes it.
    void Press() const {
        // A fatal assertion in a helper ends just this helper, not the test that called it. The
        // test goes on with the control not pressed, and its later checks fail as well.
        engine::PointerEvents* drive = Drive();
        ASSERT_NE(drive, nullptr);
        ASSERT_TRUE(engine::IsPointerReachable(*drive)) << "the drive control is not reachable";
        drive->PointerDown();
    }
    // There is no null check here, so call it only after a `Press` that found the control.
    void Release() const { Drive()->PointerUp(); }

    // Follows the controller's current ship, so after a restart or an equip it gives the new one.
    // It is null with no ship on the water, and `Follower` and `OffRoute` would then fail, which
    // is why tests assert it first.
    [[nodiscard]] SceneObject* Ship() const { return boat->CurrentBoat.Get(); }
    [[nodiscard]] engine::SplineFollower* Follower() const { return Ship()->GetComponent<engine::SplineFollower>(); }
    /// Distance from the ship to its route at the follower's own distance along it.
    [[nodiscard]] float OffRoute() const {
        // The follower's distance is turned back into a point on the spline and compared with
        // where the ship really is. Near zero means the follower has placed the ship, not just
        // counted its distance.
        const engine::SplineFollower* f = Follower();
        return engine::Distance(Ship()->transform().Position(), f->spline->WorldPointAtDistance(f->Distance()));
    }
};

// `selectedShip` and `level` count from 0, so 3 and 2 stand for the fourth ship and the third
// level.
struct StartCase {
    const char* name;
    std::function<void()> prepare;
    int selectedShip;
    int level;
};

TEST(BoatLevelStart, TheSelectedShipStandsAtTheStartOfTheSavedLevelsRoute) {
    const StartCase cases[] = {
        {"first run", FirstRun, 0, 0},
        {"third level in the fourth ship", BeforeTheFirstFinish(2), 3, 2},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoatLaunch run([&] {
            c.prepare();
            // These two are written after the case's own preparation and so win over it. With 0
            // unlocked, the newest ship is ship 0, which lets the check further down tell the
            // spawned ship from the one selected for the next level.
            engine::Prefs::SetInt("SelectedShip", c.selectedShip);
            engine::Prefs::SetInt("ShipUnlocked", 0);
        });
        ASSERT_NE(run.boat, nullptr);
        ASSERT_NE(run.Ship(), nullptr);
        EXPECT_EQ(run.Ship()->name, content::boat::kShips[c.selectedShip].name);
        EXPECT_TRUE(run.Ship()->activeInHierarchy());

        BoatLevel* level = run.boat->Levels[static_cast<size_t>(c.level)].Get();
        EXPECT_EQ(run.boat->CurrentLevel.Get(), level);
        // Walks all levels, so it also catches a second level left on beside the current one.
        for (const auto& other : run.boat->Levels)
            EXPECT_EQ(other->gameObject()->activeSelf(), other.Get() == level) << other->gameObject()->name;
        EXPECT_EQ(run.boat->mSplineController.Get(), run.Follower());
        EXPECT_EQ(run.Follower()->spline.Get(), level->levelSpline.Get());
        EXPECT_EQ(run.Follower()->Distance(), 0.0f);
        EXPECT_LT(run.OffRoute(), 1e-3f);

        EXPECT_TRUE(run.boat->TapToStart->activeSelf());
        EXPECT_TRUE(run.boat->BoatSelector->activeSelf());
        // The label counts from 1, so saved level 2 reads 3. The random label stays at 1 in both
        // cases, because a saved level within the list is played as it is and nothing is drawn.
        EXPECT_EQ(run.boat->LevelSequence->text, " LEVEL NO :" + std::to_string(c.level + 1));
        EXPECT_EQ(run.boat->LevelNo->text, " LEVEL RANDOM NO :1");
        EXPECT_EQ(Count(level->gameObject()->name + "_boat_start_screenappeared"), 1);
        EXPECT_EQ(Count(std::string("user_used_") + content::boat::kShips[c.selectedShip].name), 1);
        // The first frame makes the newest unlocked ship the selected one for the next level.
        EXPECT_EQ(engine::Prefs::GetInt("SelectedShip", -1), 0);

        // The driving view comes up 0.1 s after the spawn, and it is the view a hit shakes.
        ShipManager* ship = run.Ship()->GetComponent<ShipManager>();
        EXPECT_EQ(run.boat->BoatCamera.Get(), ship->ShipCamera.Get());
        EXPECT_EQ(run.boat->noise.Get(), ship->ShipCamera->GetComponent<engine::CameraNoise>());
        // 0.2 s leaves room beyond the 0.1 s delay, so the result does not hang on a single frame.
        run.world.RunFor(0.2);
        EXPECT_TRUE(ship->ShipCamera->gameObject()->activeSelf());
    }
}

// Two presses with a release between them give one event. Its number is the last stop reached,
// which is 0 before the first stop.
TEST(BoatLevelStart, OnlyTheFirstPressAfterTheStartHidesThePromptAndSendsTheTapEvent) {
    BoatLaunch run(FirstRun);
    run.Press();
    run.world.Step();
    EXPECT_FALSE(run.boat->TapToStart->activeSelf());
    EXPECT_FALSE(run.boat->BoatSelector->activeSelf());
    run.Release();
    run.world.RunFor(0.1);
    run.Press();
    run.world.Step();
    EXPECT_EQ(Count("Level1_boat_tap_start_passengerpickup0"), 1);
    EXPECT_FALSE(run.boat->BoatSelector->activeSelf()) << "the selector only comes back with a level start";
}

TEST(BoatLevelStart, TheFirstPressAfterAStopsBoardingSendsTheTapEventWithThatStopsNumber) {
    BoatLaunch run(FirstRun);
    // Crossing craft are taken off the water: this run is about the stop.
    for (const char* tag : {"Obstacles", "BigObstacle"})
        for (SceneObject* craft : run.world.FindObjectsWithTag(tag)) craft->SetActive(false);
    run.Press();
    // The pointer can be kept for the whole test, because nothing here restarts the level or
    // changes the ship.
    engine::SplineFollower* follower = run.Follower();
    // The wait ends at the halt or after 1800 frames, which is 30 s. The assertion behind it tells
    // the two apart.
    for (int frame = 0; frame < 60 * 30 && follower->IsEnabled(); ++frame) run.world.Step();
    ASSERT_FALSE(follower->IsEnabled()) << "the ship never halted at the first stop";
    EXPECT_EQ(run.boat->StopNumber, 1);
    // Let go during the boarding, so that the later press is a new one and not the continuation of
    // this hold.
    run.Release();
    for (int frame = 0; frame < 60 * 10 && !follower->IsEnabled(); ++frame) run.world.Step();
    ASSERT_TRUE(follower->IsEnabled()) << "the boarding never let the ship go";
    // `once` is what makes a press count as the first. The boarding clears it, so the next press
    // sends its event again, now with stop number 1.
    EXPECT_FALSE(run.boat->once);
    EXPECT_TRUE(run.boat->TapToStart->activeSelf());

    run.Press();
    run.world.Step();
    EXPECT_EQ(Count("Level1_boat_tap_start_passengerpickup0"), 1);
    EXPECT_EQ(Count("Level1_boat_tap_start_passengerpickup1"), 1);
    EXPECT_FALSE(run.boat->BoatSelector->activeSelf()) << "the selector stays hidden after the first press";
    run.world.RunFor(1.0);
    // A second of holding brings the ship close to its cruising speed of 15, so 10 shows that the
    // new press really drives it.
    EXPECT_GT(follower->speed, 10.0f);
}

TEST(ShipDrive, HoldingTheControlEasesTheShipAlongItsRouteAndLettingGoSlowsItToAStop) {
    BoatLaunch run(FirstRun);
    ASSERT_NE(run.Ship(), nullptr);
    engine::SplineFollower* follower = run.Follower();
    auto* drive = run.Ship()->GetComponent<SplineControllerInputRail>();
    const float cruise = static_cast<float>(content::boat::kShips[0].cruiseSpeed);

    // With 60 frames a second the smoothed frame time gives the easing a factor of 0.5 per step,
    // and no frame runs more than one 0.02 s step: the speeds of successive frames are the steps'.
    auto speedsOverFrames = [&](int frames) {
        // Frames in which the speed did not change are left out. A frame of 1/60 s is shorter than
        // a step of 0.02 s, so some frames run no step: six frames are 0.1 s, or about five steps.
        std::vector<float> speeds;
        float last = follower->speed;
        for (int i = 0; i < frames; ++i) {
            run.world.Step();
            if (follower->speed != last) speeds.push_back(follower->speed);
            last = follower->speed;
        }
        return speeds;
    };

    run.Press();
    std::vector<float> rising = speedsOverFrames(6);
    ASSERT_GE(rising.size(), 3u);
    // Each step covers half of what is left to 15: from 0 to 7.5, then 3.75 more to 11.25, then
    // 1.875 more to 13.125.
    EXPECT_NEAR(rising[0], 7.5f, 1e-4f);
    EXPECT_NEAR(rising[1], 11.25f, 1e-4f);
    EXPECT_NEAR(rising[2], 13.125f, 1e-4f);
    EXPECT_TRUE(drive->isMove);
    for (const auto& trail : drive->waterTrails) EXPECT_FALSE(trail->activeSelf()) << "the wake hides while driven";
    EXPECT_FALSE(drive->waterSplash->activeSelf());

    run.world.RunFor(1.0);
    // A second is about fifty such halvings, so the rest is far below the tolerance and the speed
    // counts as cruising.
    EXPECT_NEAR(follower->speed, cruise, 1e-3f);
    EXPECT_NEAR(drive->tempSpeed, follower->speed, 1e-6f);
    EXPECT_NEAR(drive->audioSource->Pitch(), 1.2f, 1e-3f);
    const float before = follower->Distance();
    run.world.RunFor(1.0);
    // Measured over a full second after the easing is done, so the distance in units equals the
    // speed. Measured from the press, it would fall short by the run-up.
    EXPECT_NEAR(follower->Distance() - before, cruise, 0.5f) << "a second at cruising speed";
    EXPECT_LT(run.OffRoute(), 1e-3f);
    EXPECT_FALSE(run.boat->TapToStart->activeSelf());

    run.Release();
    std::vector<float> falling = speedsOverFrames(6);
    ASSERT_GE(falling.size(), 2u);
    // Letting go eases towards 0 with the same factor, so 15 becomes 7.5 and then 3.75.
    EXPECT_NEAR(falling[0], cruise * 0.5f, 1e-3f);
    EXPECT_NEAR(falling[1], cruise * 0.25f, 1e-3f);
    EXPECT_FALSE(drive->isMove);
    for (const auto& trail : drive->waterTrails) EXPECT_TRUE(trail->activeSelf());
    EXPECT_TRUE(drive->waterSplash->activeSelf());
    EXPECT_TRUE(run.boat->TapToStart->activeSelf()) << "the prompt is back while the ship is not driven";

    run.world.RunFor(2.0);
    EXPECT_LT(follower->speed, 1e-3f);
    EXPECT_LT(drive->audioSource->Pitch(), 1e-3f);
    const float stopped = follower->Distance();
    // The easing never lands exactly on 0, so the test allows a tiny creep instead of asking for
    // equal distances.
    run.world.RunFor(0.5);
    EXPECT_NEAR(follower->Distance(), stopped, 1e-3f);
}

struct FrameRateCase {
    double fps;
    float firstStep;
    float secondStep;
};

// The limit of 1 is what keeps 20 frames a second from overshooting: 30 times 0.05 is 1.5, which
// would give 22.5 instead of 15.
TEST(ShipDrive, TheEasingFollowsTheSmoothedFrameTimeAndJumpsAtThirtyFramesASecond) {
    // The factor is 30 x the smoothed frame time: 0.5 at 60 frames a second, 1 at 30 or fewer.
    const FrameRateCase cases[] = {{60.0, 7.5f, 11.25f}, {30.0, 15.0f, 15.0f}, {20.0, 15.0f, 15.0f}};
    for (const FrameRateCase& c : cases) {
        SCOPED_TRACE(c.fps);
        BoatLaunch run(FirstRun, c.fps);
        engine::SplineFollower* follower = run.Follower();
        // Pressed before the step count is read, so the next fixed step is the first one driven.
        run.Press();
        // Step to the first fixed step, then to the second.
        const int steps = run.world.clock.fixedStepCount;
        while (run.world.clock.fixedStepCount == steps) run.world.Step();
        // At 60 frames a second a frame runs at most one step, so this reads the speed after
        // exactly one. At 30 or 20 a frame may run more, which does no harm as the speed is 15
        // from the first step on.
        EXPECT_NEAR(follower->speed, c.firstStep, 1e-4f);
        while (run.world.clock.fixedStepCount < steps + 2) run.world.Step();
        EXPECT_NEAR(follower->speed, c.secondStep, 1e-4f);
    }
}

TEST(ShipDrive, ACruisingSpeedOfZeroHoldsTheShipWithTheEngineAtPitchZero) {
    BoatLaunch run(FirstRun);
    auto* drive = run.Ship()->GetComponent<SplineControllerInputRail>();
    // Set on the ship's own drive after the launch, so the rest of the level start stays as usual.
    drive->speed = 0;
    run.Press();
    run.world.RunFor(0.5);
    // The comparison is exact on purpose: a pitch worked out by dividing by the zero speed would
    // be not-a-number, which equals nothing and would fail here.
    EXPECT_EQ(drive->audioSource->Pitch(), 0.0f);
    EXPECT_EQ(run.Follower()->speed, 0.0f);
    EXPECT_EQ(run.Follower()->Distance(), 0.0f);
}

TEST(ShipDrive, WhileHeldThePromptShownAgainIsHiddenOnTheNextStep) {
    BoatLaunch run(FirstRun);
    run.Press();
    run.world.RunFor(0.5);
    // A stop's boarding shows the prompt again while the player keeps holding.
    run.boat->TapToStart->SetActive(true);
    // The prompt is hidden by a fixed step and not by a frame, so the wait is for the step counter
    // to move. A single frame might run no step at all.
    const int steps = run.world.clock.fixedStepCount;
    while (run.world.clock.fixedStepCount == steps) run.world.Step();
    EXPECT_FALSE(run.boat->TapToStart->activeSelf());
}

// The two seconds run from the level start, not from the press. The launch has used two frames, so
// the first check falls at about 1.53 s and the second at about 2.53 s.
TEST(BoatLevelSlider, RangesTo4000ForTwoSecondsThenToTheRouteAndFollowsTheShip) {
    BoatLaunch run(FirstRun);
    engine::Slider* slider = run.boat->progressBar.Get();
    ASSERT_NE(slider, nullptr);
    const float route = run.Follower()->RouteLength();
    // A route of length 0 would leave the slider without a range and make the later comparisons
    // meaningless.
    ASSERT_GT(route, 0.0f);
    EXPECT_EQ(slider->maxValue, 4000.0f);
    EXPECT_EQ(slider->Value(), 0.0f);

    run.Press();
    run.world.RunFor(1.5);
    EXPECT_EQ(slider->maxValue, 4000.0f);
    run.world.RunFor(1.0);
    EXPECT_EQ(slider->maxValue, route);
    // The slider reads the ship's distance once a frame, at most one frame's travel behind it.
    EXPECT_GT(slider->Value(), 0.0f);
    // At 15 units a second one frame is 0.25 units of travel, so 0.5 covers the lag.
    EXPECT_NEAR(slider->Value(), run.Follower()->Distance(), 0.5f);

    run.Release();
    run.world.RunFor(2.0);
    // After two seconds without driving the ship stands still, so the lag is gone and the
    // tolerance can be tight. `position` must then equal the slider's share of the route.
    EXPECT_NEAR(slider->Value(), run.Follower()->Distance(), 1e-3f);
    EXPECT_NEAR(slider->NormalizedValue(), run.Follower()->position, 1e-4f);
}

TEST(BoatLevelRestart, PutsAFreshShipBackAtTheStartOfTheSameLevel) {
    BoatLaunch run(FirstRun);
    run.Press();
    run.world.RunFor(2.0);
    run.Release();
    // A handle reads false once its object is destroyed, where a plain pointer would be left
    // dangling.
    const engine::Handle<SceneObject> wrecked = run.Ship();
    // The ship must be well under way first, or finding the new one at 0 would prove nothing.
    ASSERT_GT(run.Follower()->Distance(), 10.0f);
    // Signal and HUD are put into the opposite of their starting state, so the checks below see
    // the restart set them back.
    run.boat->TrafficSignal->SetEnabled(true);
    run.boat->BoatSceneHud->SetEnabled(false);

    run.boat->Restartlevel();  // what the wreck's delayed call runs
    run.world.Step();
    EXPECT_FALSE(wrecked) << "the wrecked ship is gone";
    ASSERT_NE(run.Ship(), nullptr);
    EXPECT_EQ(run.boat->CurrentLevel.Get(), run.boat->Levels.front().Get());
    EXPECT_EQ(run.Follower()->Distance(), 0.0f);
    EXPECT_EQ(run.Follower()->speed, 0.0f);
    EXPECT_LT(run.OffRoute(), 1e-3f);
    EXPECT_FALSE(run.boat->isRespawn) << "the restart's level start has consumed it";
    EXPECT_FALSE(run.boat->once);
    EXPECT_TRUE(run.boat->TapToStart->activeSelf());
    EXPECT_TRUE(run.boat->BoatSceneHud->IsEnabled());
    EXPECT_FALSE(run.boat->TrafficSignal->IsEnabled());
    EXPECT_EQ(Count("Level1_boat_reload"), 1);
    EXPECT_EQ(run.boat->tempSplineControllerInputRail.Get(), run.Ship()->GetComponent<SplineControllerInputRail>());

    // The new ship drives like the first.
    run.Press();
    run.world.RunFor(1.0);
    EXPECT_GT(run.Follower()->Distance(), 5.0f);
    // The run's first press sent the event once. The restart clears `once`, so this press sends it
    // a second time with stop number 0 again.
    EXPECT_EQ(Count("Level1_boat_tap_start_passengerpickup0"), 2);
}

TEST(BoatLevelRestart, ADrawnLevelIsReplayedAndAFreshStartDrawsAgain) {
    // A saved level past the end of the list makes the start draw one. The sequence label still
    // shows the saved number plus 1, hence the count plus 4 below, while the random label shows
    // the drawn one.
    BoatLaunch run(BeforeTheFirstFinish(content::boat::kLevelCount + 3));
    ASSERT_NE(run.boat, nullptr);
    const int drawn = run.boat->randomLevel;
    EXPECT_EQ(run.boat->CurrentLevel.Get(), run.boat->Levels[static_cast<size_t>(drawn)].Get());
    EXPECT_EQ(run.boat->LevelNo->text, " LEVEL RANDOM NO :" + std::to_string(drawn + 1));
    EXPECT_EQ(run.boat->LevelSequence->text, " LEVEL NO :" + std::to_string(content::boat::kLevelCount + 4));
    // Four restarts in a row, because a fresh draw could hit the same level once by chance.
    for (int restart = 0; restart < 4; ++restart) {
        run.boat->Restartlevel();
        run.world.Step();
        EXPECT_EQ(run.boat->randomLevel, drawn);
        EXPECT_EQ(run.boat->CurrentLevel.Get(), run.boat->Levels[static_cast<size_t>(drawn)].Get());
    }
    // Fresh starts draw every time; over a dozen draws more than one level comes up.
    std::vector<int> draws;
    for (int start = 0; start < 12; ++start) {
        // Switching the root off and on is a fresh start, unlike `Restartlevel`, which keeps the
        // drawn level.
        run.park->BoatScene->SetActive(false);
        run.park->BoatScene->SetActive(true);
        run.world.Step();
        draws.push_back(run.boat->randomLevel);
        EXPECT_EQ(run.boat->CurrentLevel.Get(), run.boat->Levels[static_cast<size_t>(run.boat->randomLevel)].Get());
    }
    // `unique` drops only neighbouring duplicates, so the draws are sorted first. The count left
    // is the number of different levels; a dozen equal draws are possible but very unlikely.
    std::sort(draws.begin(), draws.end());
    EXPECT_GT(std::unique(draws.begin(), draws.end()) - draws.begin(), 1);
}

TEST(BoatLevelShips, EquippingFromTheCarouselSwapsTheShipOnTheSameLevelAndClosesTheCarousel) {
    BoatLaunch run([] {
        FirstRun();
        // Ship 2 is the newest and the carousel opens on it, while ship 1 is marked as claimed.
        // One page to the left thus lands on a ship that can be equipped.
        engine::Prefs::SetInt("ShipUnlocked", 2);
        engine::Prefs::SetInt("ShipClaim1", 1);
    });
    ASSERT_NE(run.Ship(), nullptr);
    const engine::Handle<SceneObject> first = run.Ship();
    BoatLevel* level = run.boat->CurrentLevel.Get();
    // The lists are copied before the swap, so that comparing them afterwards shows the same
    // visitors are still waiting: equipping changes the ship but does not start the level over.
    std::vector<std::vector<engine::Handle<NpcController>>> riders;
    for (const auto& stop : level->stopManagers) riders.push_back(stop->Riders);

    // The player opens the carousel from the HUD, pages back to the claimed ship and equips it.
    auto tap = [&](const char* name) {
        // The assertions in here end only the lambda, so after a failed tap the next one is still
        // tried. The step after each tap lets the screen react before the next button is looked
        // up.
        SceneObject* o = run.world.Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->GetComponent<engine::Button>()->Tap()) << name << " is not reachable";
        run.world.Step();
    };
    tap("BoatSelector");
    tap("LeftArrowBtn");
    tap("EquipBtn");
    EXPECT_FALSE(first) << "the running ship made way";
    ASSERT_NE(run.Ship(), nullptr);
    EXPECT_EQ(run.Ship()->name, content::boat::kShips[1].name);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedShip"), 1);
    EXPECT_EQ(run.boat->CurrentLevel.Get(), level);
    EXPECT_EQ(run.Follower()->spline.Get(), level->levelSpline.Get());
    EXPECT_EQ(run.Follower()->Distance(), 0.0f);
    for (size_t i = 0; i < riders.size(); ++i) EXPECT_EQ(level->stopManagers[i]->Riders, riders[i]) << "stop " << i + 1;
    // The new ship waits for a first press of its own.
    EXPECT_FALSE(run.boat->once);

    ShipManager* ship = run.Ship()->GetComponent<ShipManager>();
    EXPECT_EQ(run.boat->BoatCamera.Get(), ship->ShipCamera.Get());
    EXPECT_EQ(run.boat->noise.Get(), ship->ShipCamera->GetComponent<engine::CameraNoise>());
    run.world.RunFor(0.2);
    EXPECT_TRUE(ship->ShipCamera->gameObject()->activeSelf());
    run.Press();  // the HUD takes input again with the carousel closed
    run.world.RunFor(1.0);
    EXPECT_GT(run.Follower()->Distance(), 5.0f);
}

// The two claims store the same keys but name their events differently: the level-end one has no
// underscore between the ship's name and the rest. The expected texts must keep that difference,
// since `Count` compares whole names.
TEST(BoatLevelShips, ClaimingTheNewestShipMarksItSelectsItAndNamesItInTheEvent) {
    struct ClaimCase {
        const char* name;
        std::function<void(BoatSceneManager&)> claim;
        std::string event;
    };
    const ClaimCase cases[] = {
        {"level-end claim", [](BoatSceneManager& b) { b.ClaimShip(); },
         std::string(content::boat::kShips[3].name) + "ship_claimed"},
        {"carousel claim", [](BoatSceneManager& b) { b.ClaimShipFromBoatSelectionBtns(); },
         std::string(content::boat::kShips[3].name) + "_ship_claimed_from_boatselection"},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoatLaunch run([] {
            FirstRun();
            engine::Prefs::SetInt("ShipUnlocked", 3);
            engine::Prefs::SetInt("SelectedShip", 1);
        });
        // The launch spawned ship 1 and its first frame then selected the newest, ship 3. Setting
        // the value back to 1 lets the claim's own write be seen; otherwise 3 would already be
        // there.
        engine::Prefs::SetInt("SelectedShip", 1);
        c.claim(*run.boat);
        EXPECT_EQ(engine::Prefs::GetInt("ShipClaim3"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("SelectedShip"), 3);
        EXPECT_EQ(Count(c.event), 1);
        EXPECT_EQ(run.Ship()->name, content::boat::kShips[1].name) << "a claim leaves the running ship as it is";
    }
}

TEST(BoatLevelShips, TheFinishEmptiesThePassengerListTwoSecondsLaterWithoutDestroyingAnyone) {
    BoatLaunch run(FirstRun);
    ShipManager* ship = run.Ship()->GetComponent<ShipManager>();
    // A copy of a park template stands in for a boarded visitor, so no stop has to be sailed to.
    const engine::Handle<NpcController> rider =
        engine::Instantiate(run.park->Npcs.front().Get())->GetComponent<NpcController>();
    ship->NpcOnboard.push_back(rider);
    run.boat->DestroywithDelayShipSceneObjects();
    // 1.9 s and then 0.2 s more enclose the two-second delay from both sides, so emptying the list
    // too early fails as well as too late.
    run.world.RunFor(1.9);
    EXPECT_EQ(ship->NpcOnboard.size(), 1u);
    run.world.RunFor(0.2);
    EXPECT_TRUE(ship->NpcOnboard.empty());
    EXPECT_TRUE(rider) << "the passenger itself stays";
}

TEST(BoatLevelShips, SwitchingTheBoatRootOffRemovesTheShipAndHidesTheLevel) {
    BoatLaunch run(FirstRun);
    // Ship and level are fetched while the root is on, because the controller's current ship goes
    // away with the switch.
    const engine::Handle<SceneObject> ship = run.Ship();
    BoatLevel* level = run.boat->CurrentLevel.Get();
    run.park->BoatScene->SetActive(false);
    run.world.Step();
    EXPECT_FALSE(ship);
    EXPECT_FALSE(level->gameObject()->activeSelf());
}

// The flag is shared and passed by value, so the sequence keeps it alive for as long as it runs,
// whatever happens to the test's own copy.
engine::Sequence LaterTouch(std::shared_ptr<bool> touched) {
    co_await engine::WaitForSeconds(1.0);
    *touched = true;
}

TEST(BoatLevelRestart, StopsTheBoardingsItsStopsAreStillRunning) {
    BoatLaunch run(FirstRun);
    ASSERT_NE(run.boat, nullptr);
    BoatLevel* level = run.boat->CurrentLevel.Get();
    ASSERT_FALSE(level->stopManagers.empty());
    // Each stop runs a boarding that would reach its riders a second later.
    std::vector<std::shared_ptr<bool>> touched;
    for (const auto& stop : level->stopManagers) {
        touched.push_back(std::make_shared<bool>(false));
        // Started on the stop itself, as the sequence has to belong to the stop for the restart to
        // end it.
        stop->StartSequence(LaterTouch(touched.back()));
    }
    // The restart comes at 0.5 s and the check at 1.5 s. A sequence still running would have set
    // its flag at 1.0 s, so a false flag means it was stopped and not merely late.
    run.world.RunFor(0.5);
    run.boat->Restartlevel();
    run.world.RunFor(1.0);
    for (size_t i = 0; i < touched.size(); ++i) EXPECT_FALSE(*touched[i]) << "stop " << i + 1;
    EXPECT_EQ(run.boat->CurrentLevel.Get(), level);
}

// Uses a plain world instead of `BoatLaunch`, because that one steps the world and starts the
// level, and here the controller must be found before any frame has run.
TEST(BoatLevelController, IsThereWithItsShipCountFromTheParksLoadInAParkLaunch) {
    engine::World world;
    park_test::SetPastTheTutorial();
    engine::Prefs::SetInt("ShipUnlocked", 2);
    ParkManager* park = park_test::LoadPark(world);
    ASSERT_NE(park, nullptr);
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    ASSERT_NE(boat, nullptr) << "registered at load, before any frame";
    EXPECT_EQ(GameConstants::ShipCount(), content::boat::kShipCount);

    world.RunFor(1.0);
    // The controller sits under a root that stays off for the whole second, so its registration
    // and the claims must not depend on its own first frame.
    EXPECT_FALSE(park->BoatScene->activeSelf()) << "a park launch keeps the boat root off";
    EXPECT_EQ(BoatSceneManager::instance.Get(), boat);
    // A claim made from the park stores its keys without a boat level having run.
    boat->ClaimShipFromBoatSelectionBtns();
    // The claim works on the newest unlocked ship, so with 2 unlocked it writes the key ending in
    // 2 and selects ship 2.
    EXPECT_EQ(engine::Prefs::GetInt("ShipClaim2"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedShip"), 2);
    // The argument is added to the stored number and does not replace it: 2 plus 1 gives 3.
    GameConstants::SetShipNoUnlock(1);
    EXPECT_EQ(engine::Prefs::GetInt("ShipUnlocked"), 3);
}

// The saved values may lie outside the ship list, while `spawned` is the valid index they have to
// be read as.
struct PastTheShipsCase {
    const char* name;
    int shipUnlocked;
    int selectedShip;
    int spawned;  // the ship the first level shows
};

TEST(SavedShipNumbers, PastTheLastShipReadAsTheLastShipWhereverTheyIndexAShip) {
    // The highest valid index; the ship count itself is already one too far, which the first case
    // uses as the nearest wrong value.
    const int last = content::boat::kShipCount - 1;
    const PastTheShipsCase cases[] = {
        {"both at the ship count", last + 1, last + 1, last},
        {"both far past it", 40, 99, last},
        {"negative selection", 0, -2, 0},
    };
    for (const PastTheShipsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the launch, because the warning comes while the level starts. In the third
        // case the unlocked number is valid, so there the warning is due to the selection alone.
        engine::LogCapture log;
        BoatLaunch run([&] {
            FirstRun();
            engine::Prefs::SetInt("ShipUnlocked", c.shipUnlocked);
            engine::Prefs::SetInt("SelectedShip", c.selectedShip);
        });
        ASSERT_NE(run.Ship(), nullptr);
        EXPECT_EQ(run.Ship()->name, content::boat::kShips[c.spawned].name);
        EXPECT_TRUE(log.Contains("; read as ship", engine::LogLevel::Warning));
        // The same limits the program has to apply: 40 becomes the last index and 0 stays 0.
        const int unlocked = std::clamp(c.shipUnlocked, 0, last);
        EXPECT_EQ(GameConstants::GetShipNoUnlock(), unlocked);
        EXPECT_EQ(engine::Prefs::GetInt("SelectedShip"), unlocked) << "the first frame selects the newest ship";

        // The carousel opens on that ship and shows its picture.
        SceneObject* selector = run.world.Find("BoatSelector");
        ASSERT_TRUE(selector->GetComponent<engine::Button>()->Tap());
        const ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
        ASSERT_NE(ships, nullptr);
        // An unlimited number would also be used to index the carousel's pictures, so the counter
        // and the picture are both compared with the limited one.
        EXPECT_EQ(ships->counter, unlocked);
        EXPECT_EQ(ships->SelectedImage->sprite, ships->ShipSelectionImages[static_cast<size_t>(unlocked)]);

        // The claim reads the same ship: the departure point's test and picture read it too.
        run.boat->ClaimShipFromBoatSelectionBtns();
        EXPECT_EQ(GameConstants::GetShipNoClaim(GameConstants::GetShipNoUnlock()), 1);
        // The key is built from the limited number, so the claim lands where later reads look for
        // it. With 40 saved it is the last ship's key that is set, not one ending in 40.
        EXPECT_EQ(engine::Prefs::GetInt("ShipClaim" + std::to_string(unlocked)), 1);
        EXPECT_EQ(GameConstants::GetSelectedShip(), unlocked);
    }
}

}  // namespace
