#include <gtest/gtest.h>

#include <limits>

#include "boat/BoatSceneManager.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"

using GC = GameConstants;
using OT = OnboardingTutorial;

TEST(GameConstants, FreshStoreReadsEveryDefault) {
    engine::World world;
    EXPECT_EQ(GC::GetGameSoundSetting(), 1);
    for (int v : {GC::GetMoney(), GC::GetUnlockedSegments(), GC::GetLevelNoUnlock(), GC::GetFirstTimeGamePlay(),
                  GC::GetTutorial(), GC::GetFirstStart(), GC::GetInsideBufferValue(), GC::GetOuterBufferValue(),
                  GC::GetActivityAvailableItems(), GC::GetIsFirstInvestor(), GC::GetShipNoUnlock(),
                  GC::GetSelectedShip(), GC::GetShipNoClaim(0), GC::GetManagerUnlock("Gate"),
                  GC::GetQueueNoUnlock("Queue", 1), GC::GetStockPileData("Investor"), GC::GetIsRidesUnlock(2)})
        EXPECT_EQ(v, 0);
    for (float f : {GC::GetRemoteWaitTime(), GC::GetShipProgressionValue(), GC::GetTotalProgressionValue()})
        EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), OT::GoToMainMoneyHub);
    EXPECT_EQ(GC::DollarPrice, 5);
}

TEST(GameConstants, KeysAreTheSavedNamesExactly) {
    engine::World world;
    struct Case {
        std::function<void()> write;
        const char* key;
        int expected;
    };
    std::vector<Case> cases{
        {[] { GC::SetMoney(35); }, "dollar", 35},
        {[] { GC::SetUnlockedSegment(3); }, "UnlockedSegments", 3},
        {[] { GC::SetLevelNoUnlock(2); }, "LevelNo", 2},
        {[] { GC::SetFirstTimeGamePlay(1); }, "Gameplay", 1},
        {[] { GC::SetTutorial(); }, "Tutorial", 1},
        {[] { GC::SetFirstStart(); }, "isFirstStart", 1},
        {[] { GC::SetInsideBufferValue(7); }, "InsideBufferValue", 7},
        {[] { GC::SetOuterBufferValue(9); }, "OuterBufferValue", 9},
        {[] { GC::SetActivityAvailableItems(3); }, "ActivityAvailableItems", 3},
        {[] { GC::SetGameSoundSetting(0); }, "GameSound", 0},
        {[] { GC::SetAge(4); }, "Age", 4},
        {[] { GC::SetGender(2); }, "Gender", 2},
        {[] { GC::SetIsFirstInvestor(); }, "FirstTimeInvestor", 1},
        {[] { GC::SetSelectedShip(2); }, "SelectedShip", 2},
        {[] { GC::SetManagerUnlock("GateSpot"); }, "ManagerUnlockGateSpot", 1},
        {[] { GC::SetQueueNoUnlock("RideQueue", 2); }, "RideQueue2", 1},
        {[] { GC::SetIsBridgeUnlock(12, 1); }, "Bridge12", 1},
        {[] { GC::SetIsLandUnlock(1, 1); }, "Land1", 1},
        {[] { GC::SetIsActivityUnlock(0, 1); }, "Activity0", 1},
        {[] { GC::SetIsRidesUnlock(5, 1); }, "Rides5", 1},
        {[] { GC::SetUnlockingQueueRemainingMoney("Queue1Price", 250); }, "Queue1Price", 250},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), c.expected) << c.key;
    }
    GC::SetRemoteWaitTime(45.5f);
    GC::SetShipProgressionValue(0.34f);
    GC::SetTotalProgressionValue(0.68f);
    GC::SetUnlockingRideRemainingMoney("ChairSwingRemainingPrice", 55.0f);
    EXPECT_EQ(engine::Prefs::GetFloat("timedelay"), 45.5f);
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgression"), 0.34f);
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgressionTotal"), 0.68f);
    EXPECT_EQ(GC::GetUnlockingRideRemainingMoney("ChairSwingRemainingPrice", 100.0f), 55.0f);
    EXPECT_EQ(GC::GetUnlockingRideRemainingMoney("CottonCandyRemainingPrice", 400.0f), 400.0f);
    EXPECT_EQ(GC::GetUnlockingQueueRemainingMoney("Missing", 300), 300);
    GC::ResetShipProgressionValue();
    EXPECT_EQ(GC::GetShipProgressionValue(), 0.0f);
}

TEST(GameConstants, OnboardingStepIsSavedByNameAndUnknownTextReadsTheFirstStep) {
    engine::World world;
    GC::SetOnboardingType("OnboardingStep", OT::GoToUnlockFirstActivityHalf);
    EXPECT_EQ(engine::Prefs::GetString("OnboardingStep"), "GoToUnlockFirstActivityHalf");
    EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), 4);
    for (const char* text : {"gotoshippoint", "Nonsense", " GoToShipPoint"}) {
        engine::Prefs::SetString("OnboardingStep", text);
        EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), OT::GoToMainMoneyHub) << text;
    }
    engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
    EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), OT::OnboardingEnd);
}

TEST(GameConstants, PileCountsAddAndReset) {
    engine::World world;
    GC::SetStockPileData("Investor", 5);
    EXPECT_EQ(GC::GetStockPileData("Investor"), 5);
    GC::SetStockPileData("Investor", 5);
    EXPECT_EQ(GC::GetStockPileData("Investor"), 10);
    GC::ResetStockPileData("Investor", 0);
    EXPECT_EQ(GC::GetStockPileData("Investor"), 0);
}

TEST(GameConstants, MoneyHasNoLowerBoundButSaturatesAtTheIntLimits) {
    engine::World world;
    GC::SetMoney(20);
    GC::DecrementMoney(35);
    EXPECT_EQ(GC::GetMoney(), -15);
    GC::IncrementMoney(40);
    EXPECT_EQ(GC::GetMoney(), 25);
    GC::SetMoney(std::numeric_limits<int>::max() - 2);
    GC::IncrementMoney(5);
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::max());
    GC::SetMoney(std::numeric_limits<int>::min() + 1);
    GC::DecrementMoney(5);
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::min());
    GC::SetMoney(0);
    GC::DecrementMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::max());
}

namespace {
BoatSceneManager* MakeBoatController(engine::World& world, int ships) {
    auto* boats = world.CreateObject("BoatScene")->AddComponent<BoatSceneManager>();
    for (int i = 0; i < ships; ++i) boats->Boats.push_back(world.CreateTemplate("Ship" + std::to_string(i)));
    world.Step();  // the instance is set on the first frame
    return boats;
}
}  // namespace

TEST(GameConstants, ShipUnlockIsAnIndexThatNeverReachesTheShipCount) {
    engine::World world;
    MakeBoatController(world, 4);
    engine::Prefs::SetInt("ShipUnlocked", 2);
    GC::SetShipNoUnlock(1);
    EXPECT_EQ(GC::GetShipNoUnlock(), 3);  // the last ship
    GC::SetShipNoUnlock(1);
    EXPECT_EQ(GC::GetShipNoUnlock(), 3);
    GC::SetShipNoUnlock(-5);
    EXPECT_EQ(GC::GetShipNoUnlock(), 3);
    GC::SetShipNoClaim(3);
    EXPECT_EQ(GC::GetShipNoClaim(3), 1);
    EXPECT_EQ(engine::Prefs::GetInt("ShipClaim3"), 1);
    for (int bad : {4, -1, 99}) {
        GC::SetShipNoClaim(bad);
        EXPECT_FALSE(engine::Prefs::HasKey("ShipClaim" + std::to_string(bad))) << bad;
    }
}

TEST(GameConstants, ShipKeysStoreNothingWithoutABoatController) {
    engine::World world;
    GC::SetShipNoUnlock(1);
    GC::SetShipNoClaim(0);
    EXPECT_FALSE(engine::Prefs::HasKey("ShipUnlocked"));
    EXPECT_FALSE(engine::Prefs::HasKey("ShipClaim0"));
}
