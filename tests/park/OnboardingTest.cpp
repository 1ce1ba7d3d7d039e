// The onboarding on the real park scene: the restore of each saved step on the park's first
// frame, its order after the park manager's own first frame, missing scene entries, and a whole
// onboarding played with the scripted stick from a fresh start to its end.
#include <gtest/gtest.h>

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
#include "support/ParkLaunch.h"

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
