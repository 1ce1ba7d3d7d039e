// The park's departure point on the real park scene, walked to with the touch stick: standing on
// it runs its timer down and then leaves for the boat level, or opens the ship-claim panel when
// the newest ship is not claimed; leaving re-arms it, and hiding it frees the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "boat/SceneSwitch.h"
#include "boat/ShipUnlockingManager.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

using engine::SceneObject;

// Tells a departure apart from a timer that ended in the claim panel: one send means the boat
// level was chosen.
constexpr const char* kDepartureEvent = "boat_level_1_departure_pointer";

// Counts each exact match instead of testing for presence, so a repeated departure would show as
// 2. The tests never clear the list themselves, so they rely on it being empty when a Departure
// has been built.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// A park past the tutorial whose newest unlocked ship is `newest`, claimed or not.
class Departure {
public:
    // The saves are written before the park loads, so that the scene starts from them. The
    // pointers are fetched after loading, once the objects exist. A negative claimedShip writes no
    // claim, and just that one ship's flag is set: Departure(1, 0) has ship 1 as the newest and
    // leaves it unclaimed.
    Departure(int newest, int claimedShip) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        engine::Prefs::SetInt("ShipUnlocked", newest);
        if (claimedShip >= 0) engine::Prefs::SetInt("ShipClaim" + std::to_string(claimedShip), 1);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.RunFor(0.5);
        if (UIManager* screens = UIManager::instance.Get()) screens->PopupBtns.clear();  // not looked at here
        ui = UIManager::instance.Get();
        ships = ShipUnlockingManager::instance.Get();
        point = park->SceneShiftingPoint.Get();
        if (!point->activeSelf()) park->EnableSceneShiftingPoint();  // as the finished tutorial opens it
        world.Step();
        departure = point->GetComponent<SceneSwitch>();
        player = park->PlayerController.Get();
        driver.emplace(world, player);
    }

    [[nodiscard]] bool ClaimPanelOpen() const { return ships->ClaimNewShipPanel->activeInHierarchy(); }
    // Reads through progressBar, so a test that takes the ring away must not call it.
    [[nodiscard]] float Fill() const { return departure->progressBar->FillAmount(); }
    /// Stands `seconds` in place, frame by frame.
    void Stand(double seconds) { world.RunFor(seconds); }

    // Declared first and therefore destroyed last, after the driver that was built on it. The raw
    // pointers below are borrowed from the scene, not owned.
    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    ShipUnlockingManager* ships = nullptr;
    SceneObject* point = nullptr;
    SceneSwitch* departure = nullptr;
    ThirdPersonController* player = nullptr;
    std::optional<PlayerDriver> driver;  // made once the park's character exists
};

TEST(DeparturePoint, StandingOnItForItsTimeLeavesForTheBoatLevelWhenTheNewestShipIsClaimed) {
    Departure d(0, 0);
    ASSERT_NE(d.departure, nullptr);
    ASSERT_TRUE(d.point->activeInHierarchy());
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    EXPECT_TRUE(d.departure->PlayerAvailable);
    EXPECT_TRUE(d.player->isBusy);

    // The ring drains while the character stands, so after one second it must lie strictly between
    // empty and full, with nothing sent yet.
    d.Stand(1.0);
    EXPECT_LT(d.Fill(), 1.0f);
    EXPECT_GT(d.Fill(), 0.0f);
    EXPECT_EQ(Sent(kDepartureEvent), 0);
    const float halfway = d.Fill();
    d.Stand(0.5);
    EXPECT_LT(d.Fill(), halfway);

    // With the 1.5 s already stood, this runs 1.5 s past the end. A count of exactly one therefore
    // also shows that the departure does not repeat while the character is still there.
    d.Stand(d.departure->switchingTime);
    EXPECT_EQ(Sent(kDepartureEvent), 1);
    EXPECT_FALSE(d.departure->PlayerAvailable);
    EXPECT_FALSE(d.park->inGameplay);
    EXPECT_FALSE(d.park->canShowAd);
    EXPECT_TRUE(d.park->LoadingCanvas->activeSelf());
    EXPECT_FALSE(d.ClaimPanelOpen());
    EXPECT_FLOAT_EQ(d.Fill(), 0.0f);
}

TEST(DeparturePoint, AnUnclaimedNewestShipOpensTheClaimPanelOncePerVisit) {
    Departure d(1, 0);
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    // The extra 0.2 s is 12 frames of 1/60 s, so that rounding in the frame times cannot leave the
    // timer just short of its end.
    d.Stand(d.departure->switchingTime + 0.2);
    EXPECT_TRUE(d.ClaimPanelOpen());
    EXPECT_EQ(d.ships->claimableShipImage->sprite, d.ships->ShipSelectionImages[1]);
    EXPECT_EQ(Sent(kDepartureEvent), 0);

    // Closed, it stays closed while the character stays; leaving and coming back opens it again.
    d.ui->CloseBtn(d.ships->ClaimNewShipPanel.Get());
    // Twice the full time is enough for another countdown to finish, had closing the panel
    // re-armed the timer.
    d.Stand(2.0 * d.departure->switchingTime);
    EXPECT_FALSE(d.ClaimPanelOpen());
    const engine::Vec3 centre = d.driver->Position();
    ASSERT_TRUE(d.driver->WalkTo(centre + engine::Vec3{5.0f, 0.0f, 0.0f}).reached);
    EXPECT_FALSE(d.departure->PlayerAvailable);
    EXPECT_FALSE(d.player->isBusy);
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    d.Stand(d.departure->switchingTime + 0.2);
    EXPECT_TRUE(d.ClaimPanelOpen());
    EXPECT_EQ(Sent(kDepartureEvent), 0);
}

TEST(DeparturePoint, LeavingBeforeTheEndEmptiesTheRingAndTheNextVisitStartsFromTheFullTime) {
    Departure d(0, 0);
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    // Two stands of 0.6 add up to 1.2 of the full time. If the first visit's share were kept, the
    // first 0.6 of the second visit would already trigger the departure.
    d.Stand(d.departure->switchingTime * 0.6);
    const engine::Vec3 centre = d.driver->Position();
    ASSERT_TRUE(d.driver->WalkTo(centre + engine::Vec3{5.0f, 0.0f, 0.0f}).reached);
    EXPECT_FLOAT_EQ(d.Fill(), 0.0f);
    // The remaining time is full again while the ring is empty, so an empty ring is also the idle
    // state and not just the end of a countdown.
    EXPECT_FLOAT_EQ(d.departure->switchingTimeTemp, d.departure->switchingTime);
    EXPECT_FALSE(d.player->isBusy);

    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    d.Stand(d.departure->switchingTime * 0.6);
    EXPECT_EQ(Sent(kDepartureEvent), 0) << "the time already stood does not count again";
    d.Stand(d.departure->switchingTime * 0.6);
    EXPECT_EQ(Sent(kDepartureEvent), 1);
}

TEST(DeparturePoint, ASavedNewestShipPastTheLastShipIsReadAsTheLastShip) {
    struct Case {
        int claimed;  // ship whose claim is saved
        bool leaves;
    };
    // Ships are numbered 0 to 5, so a saved 6 must be read as 5. With ship 5 claimed the character
    // leaves; with just ship 0 claimed the panel opens and shows image 5. Each case builds its own
    // park.
    for (const Case c : {Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE("claimed ship " + std::to_string(c.claimed));
        Departure d(6, c.claimed);
        ASSERT_EQ(d.ships->ShipSelectionImages.size(), 6u);
        ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
        d.Stand(d.departure->switchingTime + 0.2);
        EXPECT_EQ(Sent(kDepartureEvent), c.leaves ? 1 : 0);
        EXPECT_EQ(d.ClaimPanelOpen(), !c.leaves);
        if (!c.leaves) {
            EXPECT_EQ(d.ships->claimableShipImage->sprite, d.ships->ShipSelectionImages[5]);
        }
    }
}

TEST(DeparturePoint, WithoutItsRingTheEndOfTheTimerDoesNothing) {
    Departure d(1, 0);
    // Taken away before the walk, so the whole visit runs without it. The newest ship is unclaimed
    // here, yet even the claim panel must stay closed.
    d.departure->progressBar = nullptr;
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    d.Stand(2.0 * d.departure->switchingTime);
    EXPECT_TRUE(d.departure->PlayerAvailable);
    EXPECT_FALSE(d.ClaimPanelOpen());
    EXPECT_EQ(Sent(kDepartureEvent), 0);
}

TEST(DeparturePoint, TheCharacterCoversThreeTimesTheFrameTimeOfItsWayToTheCentreEachFrame) {
    Departure d(0, 0);
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    const engine::Vec3 centre = d.departure->centeroftrigger->transform().Position();
    // Height is dropped, because the pull is measured on the ground plane.
    auto flat = [&] {
        engine::Vec3 v = d.player->transform()->Position() - centre;
        v.y = 0.0f;
        return v.Length();
    };
    // One unit off the centre keeps the divisor well away from zero. The first frame leads to
    // about 0.95 and the second to about 0.9025, and their ratio is 0.95 whatever the starting
    // distance.
    d.player->transform()->SetPosition(centre + engine::Vec3{1.0f, 0.0f, 0.0f});
    d.world.Step();
    const float before = flat();
    d.world.Step();
    EXPECT_NEAR(flat() / before, 0.95f, 0.005f);  // 1/60 s x 3 of the way each frame
}

TEST(DeparturePoint, HidingItUnderTheCharacterFreesTheCharacter) {
    Departure d(0, 0);
    ASSERT_TRUE(d.driver->WalkInto(d.point).reached);
    d.Stand(0.5);
    ASSERT_TRUE(d.player->isBusy);
    // The character has not walked off, so its release has to come from the hiding itself.
    d.point->SetActive(false);
    d.Stand(0.2);
    EXPECT_FALSE(d.player->isBusy);
    EXPECT_FALSE(d.departure->PlayerAvailable);
    EXPECT_FLOAT_EQ(d.Fill(), 0.0f);

    // Shown again under the character, it takes the character in again.
    d.point->SetActive(true);
    d.Stand(0.2);
    EXPECT_TRUE(d.departure->PlayerAvailable);
    EXPECT_TRUE(d.player->isBusy);
}

}  // namespace
