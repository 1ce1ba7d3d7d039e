// The onboarding on the real park scene: the restore of each saved step on the park's first
// frame, its order after the park manager's own first frame, missing scene entries, and a whole
// onboarding played with the scripted stick from a fresh start to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "park/character/CameraChangeController.h"
#include "park/character/DirectionArrow.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/unlocks/UnlockLand.h"
#include "support/BoatLaunch.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"
#include "support/TempDir.h"

namespace {

bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// A relaunch of a saved park: "Tutorial" and "Gameplay" as given, the saved step, the segments
// bought; `beforeFirstFrame` may change the scene data before anything has started.
struct Relaunch {
    engine::World world;
    ParkManager* park = nullptr;
    OnboardingTutorial* onboarding = nullptr;
    DirectionArrow* arrow = nullptr;

    Relaunch(int tutorial, const char* step, int segments, const std::function<void(Relaunch&)>& beforeFirstFrame = {}) {
        engine::Prefs::SetInt("Tutorial", tutorial);
        engine::Prefs::SetInt("Gameplay", 1);
        if (step != nullptr) engine::Prefs::SetString("OnboardingStep", step);
        engine::Prefs::SetInt("UnlockedSegments", segments);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        onboarding = park->onboardingTutorial.Get();
        arrow = park->PlayerController->mDirectionArrow.Get();
        if (beforeFirstFrame) beforeFirstFrame(*this);
        world.Step();
    }
    Relaunch(const Relaunch&) = delete;
    Relaunch& operator=(const Relaunch&) = delete;

    [[nodiscard]] bool ArrowShown() const { return Shown(arrow->arrow); }
    [[nodiscard]] bool GateCounterOpen() const { return park->Gate1->IsEnabled() && Shown(park->Gate2); }
    [[nodiscard]] engine::SceneObject* SurfaceObject(int index) const {
        return park->PurchasableSegments[static_cast<size_t>(index)]->gameObject();
    }
};

}  // namespace

TEST(OnboardingRestore, TheFirstPhaseHidesTheSequenceObjectsThePowerUpsAndTheSecondQueueWhateverTheStep) {
    for (const char* step : {"GoToShipPoint", "OnboardingEnd", ""}) {
        SCOPED_TRACE(step);
        Relaunch r(0, step, 0);
        EXPECT_EQ(OnboardingTutorial::instance.Get(), r.onboarding);
        EXPECT_EQ(r.onboarding->onboardingType, OnboardingTutorial::GoToMainMoneyHub);
        for (const auto& o : r.onboarding->TutorialSequenceObjects) EXPECT_FALSE(Shown(o)) << o->name;
        for (const auto& o : r.onboarding->PowerUpsRides) EXPECT_FALSE(Shown(o)) << o->name;
        EXPECT_FALSE(Shown(r.onboarding->ChairSwingCounterQueue2));
    }
}

TEST(OnboardingRestore, TheDepartureStepSwingsTheShipStandCameraWithTheArrowAimedAtTheDeparturePoint) {
    Relaunch r(1, "GoToShipPoint", 1);
    EXPECT_EQ(r.onboarding->onboardingType, OnboardingTutorial::GoToShipPoint);
    EXPECT_EQ(r.arrow->target.Get(), r.park->SceneShiftingPoint.Get());
    EXPECT_FALSE(r.ArrowShown());
    EXPECT_TRUE(Shown(r.park->SceneShiftingPoint));
    EXPECT_TRUE(Shown(r.park->cameraChangeController->ShipStandCamera)) << "the swing";
    EXPECT_FALSE(r.GateCounterOpen());
    const auto& sequence = r.onboarding->TutorialSequenceObjects;
    for (size_t i = 0; i + 1 < sequence.size(); ++i) EXPECT_FALSE(Shown(sequence[i])) << i;
    EXPECT_TRUE(Shown(sequence.back())) << "the last entry goes only with the first phase";
    EXPECT_FALSE(Shown(r.onboarding->mainCounter2));
    for (const auto& o : r.onboarding->PowerUpsRides) EXPECT_FALSE(Shown(o));
    r.world.RunFor(3.1);
    EXPECT_FALSE(Shown(r.park->cameraChangeController->ShipStandCamera));
    EXPECT_TRUE(r.ArrowShown()) << "the onboarding's swing brings the arrow back";
}

TEST(OnboardingRestore, TheActivityStepPointsAtTheSecondSurfaceAndGivesTheCharacterBackWithTheArrowAimedAndHidden) {
    Relaunch r(1, "GoToUnlockFirstActivityHalf", 1);
    EXPECT_EQ(r.onboarding->onboardingType, OnboardingTutorial::GoToUnlockFirstActivityHalf);
    EXPECT_FALSE(r.GateCounterOpen());
    EXPECT_TRUE(Shown(r.park->PurchasableSegments[1]->pointingArrow));
    EXPECT_FALSE(Shown(r.park->SceneShiftingPoint));
    EXPECT_EQ(r.arrow->target.Get(), r.onboarding->tutorialobject[3].pos.Get());
    EXPECT_FALSE(r.ArrowShown());
    EXPECT_TRUE(r.park->PlayerController->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(r.park->PlayerCamera));
    EXPECT_TRUE(r.park->HUD->IsShown());
    for (const auto& o : r.onboarding->PowerUpsRides) EXPECT_FALSE(Shown(o));
}

TEST(OnboardingRestore, TheEndAimsAtTheSurfaceOnSaleOpensTheDeparturePointAndTheSecondCashCounter) {
    const struct {
        int segments;
        bool aimed;
    } cases[] = {{2, true}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        Relaunch r(1, "OnboardingEnd", c.segments);
        ASSERT_EQ(r.park->PurchasableSegments.size(), 12u);
        EXPECT_EQ(r.onboarding->onboardingType, OnboardingTutorial::OnboardingEnd);
        EXPECT_TRUE(Shown(r.onboarding->mainCounter2));
        EXPECT_TRUE(Shown(r.park->SceneShiftingPoint));
        EXPECT_FALSE(Shown(r.park->ShipPointPointer));
        EXPECT_FALSE(r.ArrowShown());
        if (c.aimed)
            EXPECT_EQ(r.arrow->target.Get(), r.SurfaceObject(c.segments));
        else
            EXPECT_EQ(r.arrow->target.Get(), nullptr) << "every surface bought: nothing to aim at";
    }
}

TEST(OnboardingRestore, WithAnEmptySavedStepTheSecondPhaseOnlySetsTheInstanceAndTheStep) {
    Relaunch r(1, "", 1);
    EXPECT_EQ(OnboardingTutorial::instance.Get(), r.onboarding);
    EXPECT_EQ(r.onboarding->onboardingType, OnboardingTutorial::GoToMainMoneyHub);
    EXPECT_TRUE(r.GateCounterOpen());
    for (const auto& o : r.onboarding->TutorialSequenceObjects) EXPECT_TRUE(Shown(o)) << o->name;
    EXPECT_FALSE(Shown(r.park->SceneShiftingPoint));
}

// The park's first frame aims the arrow at the surface on sale; the restore, which comes after
// it, aims it at the departure point.
TEST(OnboardingRestore, RunsAfterTheParkManagersFirstFrame) {
    Relaunch r(1, "GoToShipPoint", 1);
    ASSERT_NE(r.SurfaceObject(1), r.park->SceneShiftingPoint.Get());
    EXPECT_EQ(r.park->CurrentSegment, 1) << "the park's first frame has run";
    EXPECT_EQ(r.arrow->target.Get(), r.park->SceneShiftingPoint.Get());
}

TEST(OnboardingRestore, AMissingSceneEntrySkipsItsPartWithALogLineAndTheRestStillRuns) {
    {
        engine::LogCapture log;
        Relaunch r(1, "GoToUnlockFirstActivityHalf", 1, [](Relaunch& launch) {
            launch.onboarding->tutorialobject.resize(3);
            launch.park->PurchasableSegments.resize(1);
        });
        EXPECT_TRUE(log.Contains("tutorial point 3 missing", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains("unlock surface 1 missing", engine::LogLevel::Warning));
        EXPECT_FALSE(r.GateCounterOpen());
        EXPECT_TRUE(r.park->PlayerController->gameObject()->activeSelf());
        EXPECT_FALSE(Shown(r.park->SceneShiftingPoint));
    }
    {
        engine::LogCapture log;
        Relaunch r(1, "GoToShipPoint", 1, [](Relaunch& launch) { launch.onboarding->TutorialSequenceObjects.resize(2); });
        EXPECT_TRUE(log.Contains("tutorial sequence object 2 missing", engine::LogLevel::Warning));
        EXPECT_TRUE(Shown(r.park->cameraChangeController->ShipStandCamera));
        EXPECT_EQ(r.arrow->target.Get(), r.park->SceneShiftingPoint.Get());
    }
}

namespace {

/// Steps until `done` holds, at most `seconds` of game time; true if it held.
bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames && !done(); ++i) world.Step();
    return done();
}

bool TapButton(engine::World& world, std::string_view name) {
    engine::SceneObject* o = world.Find(name);
    engine::Button* button = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Tap();
}

// The gate wall stands between the forecourt and the park west of the counters; a walk across
// it goes through the gap beside the counters.
enum class Gate { None, In, Out };

// A whole onboarding from an empty store, played as a player plays it: the boat levels are
// finished by putting the ship at its finish, the park is walked with the scripted stick.
struct Play {
    boat_test::BoatRun run;
    ParkManager& park = *run.park;
    OnboardingTutorial& onboarding = *park.onboardingTutorial.Get();

    explicit Play(const std::string& storePath) : run({.prepare = boat_test::FirstRun, .storePath = storePath}) {}

    [[nodiscard]] engine::SceneObject* ArrowTarget() const {
        return park.PlayerController->mDirectionArrow->target.Get();
    }
    [[nodiscard]] OnboardingTutorial::OnboardingType Step() const { return onboarding.onboardingType; }
    [[nodiscard]] bool StepIs(OnboardingTutorial::OnboardingType step) const { return Step() == step; }
    [[nodiscard]] engine::SceneObject* TutorialPoint(size_t i) const { return onboarding.tutorialobject[i].pos.Get(); }
    /// Waits out the camera pans (the longest gives the controls back 7.65 s after it is asked
    /// for); true when the character is then in the player's control.
    bool AwaitControl() {
        run.world.RunFor(8.0);
        return park.PlayerController->gameObject()->activeSelf() && park.JoystickCanvas->IsShown();
    }
    /// Finishes the running boat level and takes the level-end screen's button.
    bool FinishLevel(int passengers) {
        ShipManager* ship = run.Ship();
        run.Board(ship, passengers);
        run.PlaceShip(ship, 0.9f);
        run.PlaceShip(ship, 1.0f);
        run.world.RunFor(4.05);
        return TapButton(run.world, "NextBtn");
    }
    /// Walks into `zone` and stands there until `done`, at most `seconds`.
    bool StandIn(engine::SceneObject* zone, const std::function<bool()>& done, double seconds, Gate gate = Gate::None) {
        PlayerDriver driver(run.world);
        const engine::Vec3 inside{-17.5f, 0.0f, -36.0f}, outside{-17.5f, 0.0f, -45.0f};
        if (gate == Gate::In && !driver.WalkRoute({outside, inside}, 1.0f).reached) return false;
        if (gate == Gate::Out && !driver.WalkRoute({inside, outside}, 1.0f).reached) return false;
        return driver.WalkInto(zone).reached && RunUntil(run.world, done, seconds);
    }
    /// Serves at the counter called `name` for `seconds`, then collects its pile.
    void ServeAndCollect(const char* name, double seconds) {
        const auto ended = [this] { return StepIs(OnboardingTutorial::OnboardingEnd); };
        StandIn(park_test::FindCounter(run.world, name)->gameObject(), ended, seconds);
        if (!ended()) StandIn(run.world.Find(std::string(name) + "Pile"), ended, 3.0);
    }
};

/// The store as it stands, written and copied to `copy`.
void Snapshot(const std::string& storePath, const std::string& copy) {
    ASSERT_TRUE(engine::Prefs::Save());
    std::filesystem::copy_file(storePath, copy, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST(OnboardingPlay, AFreshStartPlayedWithTheStickPassesEveryStepInOrderAndEachSavedStepRelaunches) {
    TempDir dir;
    const std::string store = dir.Path() + "/prefs.kv";
    const std::string atShipPoint = dir.Path() + "/ship-point.kv";
    const std::string atActivity = dir.Path() + "/activity.kv";
    const std::string atEnd = dir.Path() + "/end.kv";
    {
        Play p(store);
        ASSERT_TRUE(TapButton(p.run.world, "ProfileConfirmBtn"));
        ASSERT_TRUE(p.FinishLevel(8));

        // 0: the money pile outside the gate.
        EXPECT_EQ(p.Step(), OnboardingTutorial::GoToMainMoneyHub);
        EXPECT_EQ(p.ArrowTarget(), p.park.OutsideGateMoneyStack.Get());
        EXPECT_TRUE(Shown(p.onboarding.MainParkMoneyStockPile)) << "the pile's marker";
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.park.MoneyStackPos.Get(), [&] { return p.StepIs(OnboardingTutorial::GoToUnlockFirstRide); },
                              10.0));

        // 1: the first ride's unlock surface.
        EXPECT_EQ(p.ArrowTarget(), p.park.UnlockableSegments[0]->GetComponent<RideManager>()->UnlockSurface.Get());
        EXPECT_FALSE(Shown(p.onboarding.MainParkMoneyStockPile));
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.park.PurchasableSegments[0]->gameObject(),
                              [&] { return p.StepIs(OnboardingTutorial::GoToMainCounter1); }, 30.0, Gate::In));

        // 2: the first cash counter at the gate, pointed at 2 s after the purchase.
        p.run.world.RunFor(2.1);
        EXPECT_EQ(p.ArrowTarget(), p.TutorialPoint(1));
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.TutorialPoint(1), [&] { return p.StepIs(OnboardingTutorial::GoToFirstRideCounter); },
                              90.0));

        // 3: the first ride's ticket counter.
        EXPECT_EQ(p.ArrowTarget(), p.TutorialPoint(0));
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep", ""), "") << "the first phase saves no step";
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.TutorialPoint(0), [&] { return p.StepIs(OnboardingTutorial::GoToShipPoint); }, 180.0));

        // 5: the departure point; the first phase is over.
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep", ""), "GoToShipPoint");
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial", 0), 1);
        EXPECT_EQ(p.ArrowTarget(), p.park.SceneShiftingPoint.Get());
        Snapshot(store, atShipPoint);
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.park.SceneShiftingPoint.Get(), [] { return bool(ParkManager::isBoatScene); }, 10.0));
        ASSERT_TRUE(p.FinishLevel(4));

        // 4: the cotton-candy activity, after the VIP cut-scene.
        EXPECT_EQ(p.Step(), OnboardingTutorial::GoToUnlockFirstActivityHalf);
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep", ""), "GoToUnlockFirstActivityHalf");
        Snapshot(store, atActivity);
        ASSERT_TRUE(p.AwaitControl());
        EXPECT_EQ(p.ArrowTarget(), p.onboarding.VipStandPointArrow.Get());
        ASSERT_TRUE(p.StandIn(p.park.MoneyStackPos.Get(), [] { return engine::Prefs::GetInt("NpcCollection", 0) == 0; },
                              5.0, Gate::Out))
            << "the second level's reward is collected";
        // The rest of the candy stand's price is earned at the counters open now.
        for (int round = 0; round < 8 && !p.StepIs(OnboardingTutorial::OnboardingEnd); ++round) {
            p.ServeAndCollect("MainCounter2", 15.0);
            p.ServeAndCollect("ChairSwingCounter1", 15.0);
        }

        // 6: the end, saved once the candy stand is affordable; buying it leaves it ended.
        ASSERT_EQ(p.Step(), OnboardingTutorial::OnboardingEnd);
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep", ""), "OnboardingEnd");
        Snapshot(store, atEnd);
        ASSERT_TRUE(p.AwaitControl());
        ASSERT_TRUE(p.StandIn(p.park.PurchasableSegments[1]->gameObject(), [&] { return p.park.CurrentSegment == 2; },
                              30.0, Gate::In));
        EXPECT_EQ(engine::Prefs::GetString("OnboardingStep", ""), "OnboardingEnd");
        EXPECT_EQ(p.Step(), OnboardingTutorial::OnboardingEnd);
    }

    // Each saved step, relaunched from the store as it was then.
    const struct {
        const std::string& store;
        OnboardingTutorial::OnboardingType step;
    } relaunches[] = {{atShipPoint, OnboardingTutorial::GoToShipPoint},
                      {atActivity, OnboardingTutorial::GoToUnlockFirstActivityHalf},
                      {atEnd, OnboardingTutorial::OnboardingEnd}};
    for (const auto& r : relaunches) {
        SCOPED_TRACE(OnboardingTutorial::TypeName(r.step));
        engine::WorldOptions options;
        options.storePath = r.store;
        engine::World world(options);
        park_test::KeepAdvertisingManager(world);
        ParkManager* park = park_test::LoadPark(world);
        world.Step();
        const OnboardingTutorial& onboarding = *park->onboardingTutorial.Get();
        const engine::SceneObject* target = park->PlayerController->mDirectionArrow->target.Get();
        EXPECT_FALSE(ParkManager::isBoatScene) << "the park comes first";
        EXPECT_EQ(onboarding.onboardingType, r.step);
        EXPECT_EQ(park->CurrentSegment, 1);
        switch (r.step) {
            case OnboardingTutorial::GoToShipPoint:
                EXPECT_EQ(target, park->SceneShiftingPoint.Get());
                EXPECT_TRUE(Shown(park->SceneShiftingPoint));
                EXPECT_TRUE(Shown(park->cameraChangeController->ShipStandCamera));
                break;
            case OnboardingTutorial::GoToUnlockFirstActivityHalf:
                EXPECT_EQ(target, onboarding.tutorialobject[3].pos.Get());
                EXPECT_TRUE(Shown(park->PurchasableSegments[1]->pointingArrow));
                EXPECT_FALSE(Shown(park->SceneShiftingPoint));
                break;
            default:
                EXPECT_EQ(target, park->PurchasableSegments[1]->gameObject());
                EXPECT_TRUE(Shown(park->SceneShiftingPoint));
                EXPECT_TRUE(Shown(onboarding.mainCounter2));
                break;
        }
    }
}
