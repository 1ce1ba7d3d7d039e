/*
 * Checks the saved game values: what an empty store reads, which key and type each setter writes,
 * and how money, bill piles and ship indexes behave at their limits. Values are mostly written
 * through a GameConstants accessor and read back raw from engine::Prefs, so a changed key fails
 * here even when setter and getter still agree with each other. The tests create an engine::World
 * before touching the store and count on the keys they check being unset at the start. The ship
 * setters also need a BoatSceneManager that has lived through one frame, since its ship count
 * bounds what they store. The last test loads the whole park to see a saved step act on a panel
 * button.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "boat/BoatSceneManager.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/counters/TicketCounter.h"
#include "support/ParkLaunch.h"

using GC = GameConstants;
using OT = OnboardingTutorial;

TEST(GameConstants, FreshStoreReadsEveryDefault) {
    engine::World world;
    // Sound is the exception among the integer defaults: an unset key reads 1, so it must stay out
    // of the loop of zeros below.
    EXPECT_EQ(GC::GetGameSoundSetting(), 1);
    // The getters run once while the list is built. A failure in the loop shows the value but not
    // which getter gave it.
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

// The keys are spelled out as literals and not taken from the GameConstants constants, so renaming
// a constant's text fails here. Such a rename would make existing saves read as unset.
TEST(GameConstants, KeysAreTheSavedNamesExactly) {
    engine::World world;
    struct Case {
        std::function<void()> write;
        const char* key;
        int expected;
    };
    // Keys with an index are the prefix and the number joined with no separator: "RideQueue" and 2
    // give "RideQueue2", and bridge 12 gives "Bridge12". Setters without a value argument store 1.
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
        // The fallback of -1 matches no expected value, so a missing key cannot pass. With a
        // fallback of 0 the GameSound row, which stores 0, would pass without having been written.
        EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), c.expected) << c.key;
    }
    GC::SetRemoteWaitTime(45.5f);
    GC::SetShipProgressionValue(0.34f);
    GC::SetTotalProgressionValue(0.68f);
    GC::SetUnlockingRideRemainingMoney("ChairSwingRemainingPrice", 55.0f);
    // Exact comparison works because the floats are stored and read back with no arithmetic in
    // between.
    EXPECT_EQ(engine::Prefs::GetFloat("timedelay"), 45.5f);
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgression"), 0.34f);
    EXPECT_EQ(engine::Prefs::GetFloat("ShipProgressionTotal"), 0.68f);
    // The second argument is what the getter returns while nothing is saved. The chair swing has
    // 55 saved, so its 100 is ignored; the cotton candy key was not written, so its 400 comes
    // back.
    EXPECT_EQ(GC::GetUnlockingRideRemainingMoney("ChairSwingRemainingPrice", 100.0f), 55.0f);
    EXPECT_EQ(GC::GetUnlockingRideRemainingMoney("CottonCandyRemainingPrice", 400.0f), 400.0f);
    EXPECT_EQ(GC::GetUnlockingQueueRemainingMoney("Missing", 300), 300);
    GC::ResetShipProgressionValue();
    EXPECT_EQ(GC::GetShipProgressionValue(), 0.0f);
}

// The store holds the enumerator's name, so renaming an enumerator would send saves made at that
// step back to the first one.
TEST(GameConstants, OnboardingStepIsSavedByNameAndUnknownTextReadsTheFirstStep) {
    engine::World world;
    GC::SetOnboardingType("OnboardingStep", OT::GoToUnlockFirstActivityHalf);
    EXPECT_EQ(engine::Prefs::GetString("OnboardingStep"), "GoToUnlockFirstActivityHalf");
    // The literal 4 pins the step's place in the enum: inserting a step before it fails here.
    EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), 4);
    // Matching is exact: wrong case, an unknown word and a leading space each read as the first
    // step.
    for (const char* text : {"gotoshippoint", "Nonsense", " GoToShipPoint"}) {
        engine::Prefs::SetString("OnboardingStep", text);
        EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), OT::GoToMainMoneyHub) << text;
    }
    engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
    EXPECT_EQ(GC::GetOnboardingType("OnboardingStep"), OT::OnboardingEnd);
}

// SetStockPileData adds to the saved count in spite of its name, so 5 and 5 give 10.
// ResetStockPileData is the one that stores its argument as it is.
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
    // 20 - 35 is stored as -15 and not raised to 0, so the 40 added next gives 25.
    GC::DecrementMoney(35);
    EXPECT_EQ(GC::GetMoney(), -15);
    GC::IncrementMoney(40);
    EXPECT_EQ(GC::GetMoney(), 25);
    // The true sum would be 3 above the int maximum, so the balance stops at the maximum. The
    // subtraction further down stops at the minimum in the same way.
    GC::SetMoney(std::numeric_limits<int>::max() - 2);
    GC::IncrementMoney(5);
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::max());
    GC::SetMoney(std::numeric_limits<int>::min() + 1);
    GC::DecrementMoney(5);
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::min());
    GC::SetMoney(0);
    // Taking away the int minimum means adding 2147483648, one more than int can hold. Negating
    // the amount first would itself overflow, so this case guards against that shortcut in
    // DecrementMoney.
    GC::DecrementMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(GC::GetMoney(), std::numeric_limits<int>::max());
}

namespace {
// Gives the ship setters a controller to ask for the ship count, with templates named Ship0, Ship1
// and so on. The controller belongs to the world passed in, so the returned pointer must not
// outlive it.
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
    // SetShipNoUnlock adds its argument to the saved index. From 2, adding 1 gives 3, the last of
    // four ships. Another 1 would give 4, the ship count itself, so the index stays at 3, and a
    // negative step leaves it alone too.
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
    // 4 is the first index past the end. HasKey shows that a bad index leaves no key behind at
    // all, where reading the value would not tell an unset key from a stored 0.
    for (int bad : {4, -1, 99}) {
        GC::SetShipNoClaim(bad);
        EXPECT_FALSE(engine::Prefs::HasKey("ShipClaim" + std::to_string(bad))) << bad;
    }
}

// With no controller there is no ship count to check against, so both setters drop the write, even
// for ship 0.
TEST(GameConstants, ShipKeysStoreNothingWithoutABoatController) {
    engine::World world;
    GC::SetShipNoUnlock(1);
    GC::SetShipNoClaim(0);
    EXPECT_FALSE(engine::Prefs::HasKey("ShipUnlocked"));
    EXPECT_FALSE(engine::Prefs::HasKey("ShipClaim0"));
}

namespace {
// Names which typed Prefs read is expected to find a key's value.
enum class Stored { Int, Float, Text };

// True when `key` holds a value of `type`: a read of that type ignores its fallback.
bool StoredAs(const std::string& key, Stored type) {
    // Two reads with different fallbacks agree only when a stored value answers both: a missing
    // key gives -7 and then -8. A stored -7 still counts as found, since both reads return it.
    switch (type) {
        case Stored::Int: return engine::Prefs::GetInt(key, -7) == engine::Prefs::GetInt(key, -8);
        case Stored::Float: return engine::Prefs::GetFloat(key, -7.0f) == engine::Prefs::GetFloat(key, -8.0f);
        case Stored::Text: return engine::Prefs::GetString(key, "\x01") == engine::Prefs::GetString(key, "\x02");
    }
    return false;
}

// Brings the three types to one number so a single table can hold the expected values. Text is
// read as an onboarding step, so unknown text gives the first step's number; the caller therefore
// compares the text as well.
double StoredValue(const std::string& key, Stored type) {
    switch (type) {
        case Stored::Int: return engine::Prefs::GetInt(key);
        case Stored::Float: return engine::Prefs::GetFloat(key);
        case Stored::Text: return GC::GetOnboardingType(key);
    }
    return 0.0;
}
}  // namespace

TEST(GameConstants, EveryKeyIsWrittenAndReadUnderItsTypeThroughItsAccessor) {
    engine::World world;
    // Without a controller the ShipUnlocked and ShipClaim rows would store nothing. Four ships
    // make 3 the highest index that is accepted.
    MakeBoatController(world, 4);
    struct SavedKey {
        const char* key;
        Stored type;
        std::function<void()> write;
        std::function<double()> read;  // null: the key has no getter
        double value;                  // what the write stores (a text key: the step it names)
        const char* text = "";         // a text key: the stored text
    };
    // SetShipNoUnlock and SetStockPileData add to what is saved, so their rows rely on the key
    // being unset: 0 + 2 gives 2 and 0 + 12 gives 12. A second row writing the same key would
    // break that. The price getters pass a fallback that differs from the stored value, such as
    // 600 against 250, so a failed read shows.
    const std::vector<SavedKey> keys{
        {"dollar", Stored::Int, [] { GC::SetMoney(35); }, [] { return GC::GetMoney(); }, 35},
        {"UnlockedSegments", Stored::Int, [] { GC::SetUnlockedSegment(3); },
         [] { return GC::GetUnlockedSegments(); }, 3},
        {"LevelNo", Stored::Int, [] { GC::SetLevelNoUnlock(2); }, [] { return GC::GetLevelNoUnlock(); }, 2},
        {"Gameplay", Stored::Int, [] { GC::SetFirstTimeGamePlay(1); }, [] { return GC::GetFirstTimeGamePlay(); }, 1},
        {"Tutorial", Stored::Int, [] { GC::SetTutorial(); }, [] { return GC::GetTutorial(); }, 1},
        {"OnboardingStep", Stored::Text,
         [] { GC::SetOnboardingType(GC::OnboardingStepKey, OT::GoToShipPoint); },
         [] { return GC::GetOnboardingType(GC::OnboardingStepKey); }, OT::GoToShipPoint, "GoToShipPoint"},
        {"isFirstStart", Stored::Int, [] { GC::SetFirstStart(); }, [] { return GC::GetFirstStart(); }, 1},
        {"InsideBufferValue", Stored::Int, [] { GC::SetInsideBufferValue(7); },
         [] { return GC::GetInsideBufferValue(); }, 7},
        {"OuterBufferValue", Stored::Int, [] { GC::SetOuterBufferValue(9); },
         [] { return GC::GetOuterBufferValue(); }, 9},
        {"ActivityAvailableItems", Stored::Int, [] { GC::SetActivityAvailableItems(3); },
         [] { return GC::GetActivityAvailableItems(); }, 3},
        {"GameSound", Stored::Int, [] { GC::SetGameSoundSetting(0); }, [] { return GC::GetGameSoundSetting(); }, 0},
        {"Age", Stored::Int, [] { GC::SetAge(4); }, nullptr, 4},
        {"Gender", Stored::Int, [] { GC::SetGender(2); }, nullptr, 2},
        {"FirstTimeInvestor", Stored::Int, [] { GC::SetIsFirstInvestor(); },
         [] { return GC::GetIsFirstInvestor(); }, 1},
        {"ShipUnlocked", Stored::Int, [] { GC::SetShipNoUnlock(2); }, [] { return GC::GetShipNoUnlock(); }, 2},
        {"SelectedShip", Stored::Int, [] { GC::SetSelectedShip(2); }, [] { return GC::GetSelectedShip(); }, 2},
        {"ShipClaim0", Stored::Int, [] { GC::SetFirstShipClaim(); }, [] { return GC::GetShipNoClaim(0); }, 1},
        {"ShipClaim3", Stored::Int, [] { GC::SetShipNoClaim(3); }, [] { return GC::GetShipNoClaim(3); }, 1},
        {"ShipProgression", Stored::Float, [] { GC::SetShipProgressionValue(0.34f); },
         [] { return GC::GetShipProgressionValue(); }, 0.34f},
        {"ShipProgressionTotal", Stored::Float, [] { GC::SetTotalProgressionValue(0.68f); },
         [] { return GC::GetTotalProgressionValue(); }, 0.68f},
        {"timedelay", Stored::Float, [] { GC::SetRemoteWaitTime(45.5f); },
         [] { return GC::GetRemoteWaitTime(); }, 45.5f},
        {"ManagerUnlockGateSpot", Stored::Int, [] { GC::SetManagerUnlock("GateSpot"); },
         [] { return GC::GetManagerUnlock("GateSpot"); }, 1},
        {"RideQueue2", Stored::Int, [] { GC::SetQueueNoUnlock("RideQueue", 2); },
         [] { return GC::GetQueueNoUnlock("RideQueue", 2); }, 1},
        {"Queue1Price", Stored::Int, [] { GC::SetUnlockingQueueRemainingMoney("Queue1Price", 250); },
         [] { return GC::GetUnlockingQueueRemainingMoney("Queue1Price", 600); }, 250},
        {"ChairSwingRemainingPrice", Stored::Float,
         [] { GC::SetUnlockingRideRemainingMoney(GC::ChairSwingPriceKey, 55.0f); },
         [] { return GC::GetUnlockingRideRemainingMoney(GC::ChairSwingPriceKey, 100.0f); }, 55.0f},
        {"CottonCandyRemainingPrice", Stored::Float,
         [] { GC::SetUnlockingRideRemainingMoney(GC::CottonCandyPriceKey, 395.0f); },
         [] { return GC::GetUnlockingRideRemainingMoney(GC::CottonCandyPriceKey, 400.0f); }, 395.0f},
        {"Briefcase", Stored::Int, [] { GC::ResetStockPileData(GC::BriefcasePileKey, 210); },
         [] { return GC::GetStockPileData(GC::BriefcasePileKey); }, 210},
        {"Investor", Stored::Int, [] { GC::SetStockPileData(GC::InvestorPileKey, 12); },
         [] { return GC::GetStockPileData(GC::InvestorPileKey); }, 12},
        {"NpcCollection", Stored::Int, [] { GC::ResetStockPileData(GC::NpcCollectionPileKey, 40); },
         [] { return GC::GetStockPileData(GC::NpcCollectionPileKey); }, 40},
        {"Bridge12", Stored::Int, [] { GC::SetIsBridgeUnlock(12, 1); }, [] { return GC::GetIsBridgeUnlock(12); }, 1},
        {"Land1", Stored::Int, [] { GC::SetIsLandUnlock(1, 1); }, [] { return GC::GetIsLandUnlock(1); }, 1},
        {"Activity0", Stored::Int, [] { GC::SetIsActivityUnlock(0, 1); }, [] { return GC::GetIsActivityUnlock(0); }, 1},
        {"Rides5", Stored::Int, [] { GC::SetIsRidesUnlock(5, 1); }, [] { return GC::GetIsRidesUnlock(5); }, 1},
    };
    for (const SavedKey& k : keys) {
        SCOPED_TRACE(k.key);
        k.write();
        // Stops at the first key of the wrong type, because the reads after it would only compare
        // fallbacks. The trace above puts the key's name in the failure.
        ASSERT_TRUE(StoredAs(k.key, k.type));
        EXPECT_FLOAT_EQ(StoredValue(k.key, k.type), k.value);
        if (k.type == Stored::Text) {
            EXPECT_EQ(engine::Prefs::GetString(k.key), k.text);
        }
        if (k.read) {
            EXPECT_FLOAT_EQ(k.read(), k.value);
        }
    }
    // The rows are deleted together only after the whole table is written, so one call has to
    // clear integers, floats and text alike.
    GC::DeleteAllProgress();
    for (const SavedKey& k : keys) EXPECT_FALSE(engine::Prefs::HasKey(k.key)) << k.key;
}

TEST(GameConstants, CreditsAddWholeBillsAndNeverTakeMoney) {
    engine::World world;
    constexpr int kMax = std::numeric_limits<int>::max();
    // Dividing before multiplying avoids overflow and drops the remainder. At 5 a bill this gives
    // 2147483645, the largest whole number of bills an int can hold.
    constexpr int kMostBills = kMax / GC::DollarPrice * GC::DollarPrice;
    struct Case {
        int held, bills, after;
    };
    // 50 and 500 bills give 50 + 2500 = 2550. One bill below the most, three bills are offered but
    // only one fits, and at the int maximum none does; the balance is not topped up with part of a
    // bill. Zero or negative counts change nothing.
    for (Case c : {Case{0, 1, 5}, Case{50, 500, 2550}, Case{-15, 2, -5}, Case{20, 0, 20}, Case{20, -3, 20},
                   Case{kMostBills - 5, 3, kMostBills}, Case{kMax, 1, kMax}}) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.bills) + " bills");
        GC::SetMoney(c.held);
        GC::CreditBills(c.bills);
        EXPECT_EQ(GC::GetMoney(), c.after);
    }
}

TEST(GameConstants, PaymentsTakeAtMostTheBalanceAndReportWhatWasTaken) {
    engine::World world;
    struct Case {
        int held, asked, paid;
    };
    // A balance short of one bill (only a damaged save) gives what it holds.
    for (Case c : {Case{100, 5, 5}, Case{400, 75, 75}, Case{10, 75, 10}, Case{3, 5, 3}, Case{0, 5, 0},
                   Case{-15, 5, 0}, Case{100, 0, 0}, Case{100, -5, 0}}) {
        SCOPED_TRACE(std::to_string(c.held) + " asked " + std::to_string(c.asked));
        GC::SetMoney(c.held);
        EXPECT_EQ(GC::PayMoney(c.asked), c.paid);
        // 10 asked for 75 pays 10 and leaves 0. A balance of -15 pays nothing and stays at -15,
        // and asking for -5 must not add money.
        EXPECT_EQ(GC::GetMoney(), c.held - c.paid);
    }
}

TEST(GameConstants, TheDeparturePointHookShowsItsCrossOnlyWhenTheSavedStepIsTheEnd) {
    struct Case {
        const char* step;  // saved through the accessor; empty: never saved
        OT::OnboardingType type;
        bool shown;
    };
    for (Case c : {Case{"OnboardingEnd", OT::OnboardingEnd, true}, Case{"GoToShipPoint", OT::GoToShipPoint, false},
                   Case{"", OT::GoToMainMoneyHub, false}}) {
        SCOPED_TRACE(c.step);
        engine::World world;
        park_test::SetPastTheTutorial();
        // Saved before the park loads, so anything the scene reads while starting sees this step.
        if (*c.step != '\0') GC::SetOnboardingType(GC::OnboardingStepKey, c.type);
        park_test::KeepAdvertisingManager(world);
        ParkManager* park = park_test::LoadPark(world);
        world.Step();
        TicketCounter* counter = park_test::FindCounter(world, "MainCounter1");
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(park->DeparturePanelCrossBtn);
        // The button starts in the opposite of the expected state, so a hook that did nothing
        // would fail in each of the three cases.
        park->DeparturePanelCrossBtn->SetActive(!c.shown);
        counter->GoToDeperturePointForOnboarding();
        EXPECT_EQ(park->DeparturePanelCrossBtn->activeSelf(), c.shown);
    }
}
