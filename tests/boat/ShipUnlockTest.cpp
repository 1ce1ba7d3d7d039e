// Ship unlocking and the ship carousel on the real park scene: the level-end bar, the unlock at a
// level threshold with the new-ship notice, the carousel's pages and buttons, and the saved state
// across a relaunch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/Prefs.h"
#include "park/core/GameConstants.h"
#include "engine/UI.h"
#include "support/BoatLaunch.h"
#include "support/TempDir.h"

namespace {

using boat_test::BoatRun;

// A launched park with short names for the two managers under test. `run` is declared before the
// references because members are initialised in declaration order and both references are taken
// from it.
struct Ships {
    BoatRun run;
    ShipUnlockingManager& ships;
    UIManager& ui;

    // The default launch starts in the park. A test that passes its own prepare step has to call
    // InThePark itself, unless it wants to keep what is already stored.
    explicit Ships(const boat_test::Launch& launch = {.prepare = boat_test::InThePark()})
        : run(launch), ships(*run.ships), ui(*run.ui) {
        run.ShowBoatRoot();  // the level controller publishes the ship count the saved keys are checked against
    }
    [[nodiscard]] float Fill() const { return ui.ShipFillBar->FillAmount(); }
    /// A level end as the park's end-of-level step runs it: "LevelNo" raised, the bar started.
    void LevelEnd() {
        // The level number goes up before the bar starts, because the unlock compares the raised
        // number with the threshold: with "LevelNo" at 2 and a threshold of 3, this call unlocks
        // the ship. The run of 4.05 s is just longer than the four seconds the bar may take to
        // settle.
        engine::Prefs::SetInt("LevelNo", engine::Prefs::GetInt("LevelNo", 0) + 1);
        ships.ShowBoatProgression();
        run.world.RunFor(4.05);
    }
    // Reads the button's own flag and ignores its parents, so a button can count as shown while
    // its panel is closed.
    [[nodiscard]] bool Shown(const engine::Handle<engine::Button>& b) const { return b->gameObject()->activeSelf(); }
};

// A missing key reads as 0, so an expected 0 does not tell an unsaved value from a saved zero.
int Saved(const char* key) { return engine::Prefs::GetInt(key, 0); }
float SavedFloat(const char* key) { return engine::Prefs::GetFloat(key, 0.0f); }

}  // namespace

TEST(ShipBar, TheFirstLevelEndSavesAThirdAsTheStepAndTheBarSettlesOnItWithinFourSeconds) {
    Ships s;
    // The bar is emptied and Next hidden, so that the checks after the run see the manager's own
    // changes.
    s.ui.ShipFillBar->SetFillAmount(0.0f);
    s.ships.Next->gameObject()->SetActive(false);
    engine::Prefs::SetInt("LevelNo", 1);
    s.ships.ShowBoatProgression();
    // The step is saved as soon as the bar starts, the total only after the bar has settled. The
    // check at 1 s catches the bar on its way, and 1.0 + 3.05 s takes it past the end.
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgression"), 0.34f);
    EXPECT_TRUE(s.ships.StartLerping);
    s.run.world.RunFor(1.0);
    EXPECT_GT(s.Fill(), 0.0f);
    EXPECT_LT(s.Fill(), 0.34f) << "the bar eases";
    EXPECT_FALSE(s.Shown(s.ships.Next));
    s.run.world.RunFor(3.05);
    EXPECT_FALSE(s.ships.StartLerping);
    EXPECT_NEAR(s.Fill(), 0.34f, 0.001f);
    EXPECT_TRUE(s.Shown(s.ships.Next));
    EXPECT_NEAR(SavedFloat("ShipProgressionTotal"), 0.34f, 0.001f);
    EXPECT_EQ(Saved("ShipUnlocked"), 0) << "below the threshold nothing unlocks";
    EXPECT_FALSE(ParkManager::newShip);
}

// Three steps of 0.34 make 1.02, which the bar shows as a full 1.0. At the unlock the total goes
// back to 0 and the step becomes 0.25, since the next threshold is 7 - 3 = 4 levels away.
TEST(ShipBar, ThreeLevelsFillTheBarAndTheThirdUnlocksTheSecondShipWithItsNotice) {
    Ships s;
    ASSERT_EQ(s.ships.levelProgress[0], 3);
    ASSERT_EQ(s.ships.levelProgress[1], 7);
    s.ui.ShipFillBar->SetFillAmount(0.0f);
    const float settled[] = {0.34f, 0.68f, 1.0f};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level + 1);
        // Checked at the start of each round, so a notice raised by the first or second level end
        // would fail here.
        EXPECT_FALSE(ParkManager::newShip);
        s.LevelEnd();
        EXPECT_NEAR(s.Fill(), settled[level], 0.002f);
    }
    EXPECT_EQ(Saved("ShipUnlocked"), 1);
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgression"), 0.25f);
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgressionTotal"), 0.0f);
    EXPECT_TRUE(ParkManager::newShip);

    // Moves the display on to the next ship: an empty bar and the pictures at index 1. The unlock
    // alone leaves the bar full.
    s.ships.ShowNextBoatProgress();
    EXPECT_FLOAT_EQ(s.Fill(), 0.0f);
    EXPECT_EQ(s.ui.ShipFillBar->sprite, s.ui.ShipsBgImages[1]);
    EXPECT_EQ(s.ui.ShipBgBar->sprite, s.ui.ShipsFillerImages[1]);
    ParkManager::newShip = false;
    s.LevelEnd();
    EXPECT_NEAR(s.Fill(), 0.25f, 0.002f) << "the next ship's bar steps a quarter per level";
}

TEST(ShipBar, TheLastShipOrTheSeventhGivesAFullBarAndNoNotice) {
    // In the first row ship 5 is the last of six, so the saved index stays at min(6, 5) = 5. In
    // the second row the fleet has nine ships and index 6 is the seventh: the index moves on to
    // min(7, 8) = 7, yet there is still no notice.
    const struct {
        int ships;     // ship templates of the level controller
        int unlocked;  // the saved newest ship before the level end
    } cases[] = {{6, 5}, {9, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ships);
        Ships s({.prepare = [c] {
            boat_test::InThePark()();
            engine::Prefs::SetInt("ShipUnlocked", c.unlocked);
            engine::Prefs::SetInt("LevelNo", 29);
        }});
        ASSERT_EQ(static_cast<int>(s.run.boat->Boats.size()), 6);
        if (c.ships > 6) {
            // A fleet larger than the scene's: more ships share the first template.
            s.run.boat->Boats.resize(static_cast<size_t>(c.ships), s.run.boat->Boats.front());
            // The published count has to follow the resize, because saved ship keys are checked
            // against it and index 7 lies outside a fleet of six.
            GameConstants::PublishShipCount(s.run.boat, c.ships);
        }
        // Entries added by the resize get a threshold that no level number reaches. Only the entry
        // set on the next line, 30, can be met when the level goes from 29 to 30.
        s.ships.levelProgress.resize(static_cast<size_t>(c.ships), std::numeric_limits<int>::max());
        s.ships.levelProgress[static_cast<size_t>(c.unlocked)] = 30;  // this level end reaches the threshold
        // A partly filled bar, so that the full bar checked below must come from the level end.
        s.ui.ShipFillBar->SetFillAmount(0.2f);
        s.LevelEnd();
        EXPECT_EQ(Saved("ShipUnlocked"), std::min(c.unlocked + 1, c.ships - 1)) << "a valid ship index";
        EXPECT_FLOAT_EQ(s.Fill(), 1.0f);
        EXPECT_FALSE(ParkManager::newShip);
    }
}

TEST(ShipBar, EqualThresholdsUnlockTheShipAndFillTheNextBarInOneLevel) {
    Ships s({.prepare = [] {
        boat_test::InThePark()();
        engine::Prefs::SetInt("LevelNo", 2);
    }});
    // Both thresholds are now 3, a distance of zero levels. The step must then be a whole bar,
    // 1.0, and not the result of a division by zero.
    s.ships.levelProgress[1] = s.ships.levelProgress[0];
    s.LevelEnd();
    EXPECT_EQ(Saved("ShipUnlocked"), 1);
    EXPECT_TRUE(ParkManager::newShip);
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgression"), 1.0f);
    s.ships.ShowNextBoatProgress();
    s.LevelEnd();
    EXPECT_NEAR(s.Fill(), 1.0f, 0.001f);
}

TEST(ShipCarousel, ArrowsWrapAroundThePictures) {
    Ships s;
    // Five pictures with distinct names, so that comparing sprites shows exactly which one is on
    // display.
    s.ships.ShipSelectionImages.resize(5);
    for (int i = 0; i < 5; ++i) s.ships.ShipSelectionImages[static_cast<size_t>(i)] = {"Ship" + std::to_string(i)};
    // The first two rows cross the ends of the list, 4 to 0 and 0 to 4. The other two move by one
    // in the middle.
    const struct {
        int from;
        bool right;
        int to;
    } cases[] = {{4, true, 0}, {0, false, 4}, {2, true, 3}, {2, false, 1}};
    for (const auto& c : cases) {
        s.ships.counter = c.from;
        c.right ? s.ships.RightBtn() : s.ships.LeftBtn();
        EXPECT_EQ(s.ships.counter, c.to);
        EXPECT_EQ(s.ships.SelectedImage->sprite, s.ships.ShipSelectionImages[static_cast<size_t>(c.to)]);
    }
}

// The saved keys are set so that the ships differ in state. Ship 1 is selected but unclaimed,
// which proves that being in use takes precedence over being claimable.
TEST(ShipCarousel, ShowsForEachShipWhetherItIsLockedInUseClaimableOrReadyToEquip) {
    Ships s;
    engine::Prefs::SetInt("ShipUnlocked", 3);
    engine::Prefs::SetInt("SelectedShip", 1);
    engine::Prefs::SetInt("ShipClaim0", 1);
    engine::Prefs::SetInt("ShipClaim1", 0);  // in use though not claimed
    engine::Prefs::SetInt("ShipClaim2", 0);
    engine::Prefs::SetInt("ShipClaim3", 1);
    s.ships.ShowShipSelection();
    EXPECT_TRUE(s.ships.ShipSelectionPanel->IsEnabled());
    EXPECT_FALSE(s.ui.BoatSceneCanvas->raycasterEnabled) << "the HUD underneath takes no input";
    EXPECT_EQ(s.ships.counter, 1);

    // Ship 4 lies above the newest unlocked ship, 3, so none of the three buttons shows. The rows
    // follow the carousel to the right from ship 1, and the last one wraps from the end back to
    // ship 0.
    const struct {
        int ship;
        bool inUse, claim, equip;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true},
                 {4, false, false, false}, {0, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ship);
        while (s.ships.counter != c.ship) s.ships.RightBtn();
        EXPECT_EQ(s.Shown(s.ships.InUse), c.inUse);
        EXPECT_EQ(s.Shown(s.ships.ClaimBtn), c.claim);
        EXPECT_EQ(s.Shown(s.ships.EquipBtn), c.equip);
    }
    // Ship 0 is on display with its Equip button shown. The unknown value must neither hide that
    // button nor select another.
    engine::Prefs::SetInt("ShipClaim0", 2);  // a value no row knows leaves the buttons as they are
    s.ships.ShowSelectShipButton();
    EXPECT_TRUE(s.Shown(s.ships.EquipBtn));

    s.ships.HideShipSelection();
    EXPECT_FALSE(s.ships.ShipSelectionPanel->IsEnabled());
    EXPECT_TRUE(s.ui.BoatSceneCanvas->raycasterEnabled);
}

TEST(ShipCarousel, EquipSwapsTheRunningShipForTheClaimedShipOnDisplay) {
    Ships s;
    engine::Prefs::SetInt("ShipUnlocked", 1);
    engine::Prefs::SetInt("ShipClaim1", 1);
    // Starts a ship, so that Equip has a running one to replace.
    s.run.Ship();
    s.ships.ShowShipSelection();
    ASSERT_EQ(s.ships.counter, 0);
    s.ships.RightBtn();
    ASSERT_TRUE(s.Shown(s.ships.EquipBtn));
    // Goes through the button and not the handler, so the button's wiring is tested too.
    ASSERT_TRUE(s.ships.EquipBtn->Click());
    s.run.world.Step();
    EXPECT_EQ(Saved("SelectedShip"), 1);
    EXPECT_FALSE(s.ships.ShipSelectionPanel->IsEnabled());
    EXPECT_TRUE(s.ui.BoatSceneCanvas->raycasterEnabled);
    ASSERT_NE(s.run.boat->CurrentBoat.Get(), nullptr);
    // rfind with position 0 is a prefix test: the running ship's name must begin with the
    // template's name, and whatever follows is ignored.
    EXPECT_EQ(s.run.boat->CurrentBoat->name.rfind(s.run.boat->Boats[1]->name, 0), 0u);
}

TEST(ShipProgress, ARelaunchRestoresTheLevelTheBarAndTheClaimedAndSelectedShips) {
    TempDir dir;
    const std::string path = dir.Path() + "/prefs.kv";
    {
        // The block ends the first run before the second one opens the same file, so the values
        // checked later must have come through the store.
        Ships s({.prepare = [] {
                     boat_test::InThePark()();
                     engine::Prefs::SetInt("ShipClaim0", 1);  // the first ship comes claimed
                     engine::Prefs::SetInt("LevelNo", 2);
                 },
                 .storePath = path});
        // Recreates the state after two level ends: two steps of 0.34 are done and the next level
        // end reaches the threshold of 3.
        s.ui.ShipFillBar->SetFillAmount(0.68f);
        engine::Prefs::SetFloat("ShipProgressionTotal", 0.68f);
        engine::Prefs::SetFloat("ShipProgression", 0.34f);
        s.LevelEnd();
        ASSERT_EQ(Saved("ShipUnlocked"), 1);
        // Claiming also selects the ship, which the relaunch confirms by reading "SelectedShip" as
        // 1.
        s.run.boat->ClaimShipFromBoatSelectionBtns();
        ASSERT_EQ(Saved("ShipClaim1"), 1);
        s.run.world.RaiseQuit();
    }
    // The empty prepare step writes nothing, so the launch works from the stored values alone.
    Ships s({.prepare = {}, .storePath = path});
    EXPECT_EQ(Saved("LevelNo"), 3);
    EXPECT_EQ(Saved("ShipUnlocked"), 1);
    EXPECT_EQ(Saved("SelectedShip"), 1);
    EXPECT_EQ(Saved("ShipClaim1"), 1);
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgression"), 0.25f);
    EXPECT_FLOAT_EQ(SavedFloat("ShipProgressionTotal"), 0.0f);

    s.ships.ShowShipSelection();
    EXPECT_EQ(s.ships.counter, 1);
    EXPECT_TRUE(s.Shown(s.ships.InUse));
    s.ships.LeftBtn();
    EXPECT_TRUE(s.Shown(s.ships.EquipBtn)) << "the first ship stays claimed";

    // The restored step must still drive the bar: from empty, one level end fills a quarter.
    s.ships.ShowNextBoatProgress();
    s.LevelEnd();
    EXPECT_NEAR(s.Fill(), 0.25f, 0.002f);
    EXPECT_EQ(Saved("LevelNo"), 4);
}

// Uses no LevelEnd helper. The ship is sailed to the end of its route, and the game itself must
// raise the level number and start the bar.
TEST(ShipProgress, FinishingTheThresholdLevelRaisesTheLevelFillsTheBarAndAnnouncesTheNextShip) {
    Ships s({.prepare = [] {
        boat_test::InThePark()();
        engine::Prefs::SetInt("LevelNo", 2);
        engine::Prefs::SetFloat("ShipProgression", 0.34f);
        engine::Prefs::SetFloat("ShipProgressionTotal", 0.68f);
    }});
    ShipManager* ship = s.run.Ship();
    s.run.Board(ship, 4);
    // The ship is placed near the end first and then at the end, so the finish is reached from a
    // point before it.
    s.run.PlaceShip(ship, 0.9f);
    s.run.PlaceShip(ship, 1.0f);
    EXPECT_EQ(Saved("LevelNo"), 3);
    EXPECT_EQ(Saved("Gameplay"), 1);
    s.run.world.RunFor(4.05);
    EXPECT_NEAR(s.Fill(), 1.0f, 0.002f);
    EXPECT_EQ(Saved("ShipUnlocked"), 1);
    EXPECT_TRUE(ParkManager::newShip);
    EXPECT_TRUE(s.Shown(s.ships.Next));
}
