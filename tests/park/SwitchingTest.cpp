// Leaving the park for a boat level and coming back, on the real park scene: the first start
// (from the boot scene and from the park scene), the profile screen, the departure's loading
// screen, the finish's book-keeping, the level-end screen's return with its onboarding branches,
// the new-ship screen and the VIP cut-scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "boat/BoatLevel.h"
#include "boat/SceneSwitch.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "park/character/DirectionArrow.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/money/DollarPickup.h"
#include "sdk/Analytics.h"
#include "support/AdsLaunch.h"
#include "support/BoatLaunch.h"
#include "support/PlayerDriver.h"

namespace {

using boat_test::BoatRun;

// Counts exact matches of the name, so a test can tell an event sent once from one sent twice.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// A missing key reads as 0, so an expected 0 holds both for an unwritten key and for a stored
// zero.
int Saved(const char* key) { return engine::Prefs::GetInt(key, 0); }
std::string SavedStep() { return engine::Prefs::GetString("OnboardingStep", ""); }

// Needs the object and its parents to be active, so a canvas under a switched-off root counts as
// hidden. An empty handle gives false.
bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
bool On(const engine::Handle<engine::Canvas>& c) { return c && c->IsShown(); }

/// Taps the shown button called `name`; false when there is none to tap.
bool TapButton(engine::World& world, std::string_view name) {
    // The name lookup may find nothing, or an object without a button; both end in false, and
    // otherwise Tap decides.
    engine::SceneObject* o = world.Find(name);
    engine::Button* button = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Tap();
}

/// A player past the first level who stands at step `step` with `segments` segments bought.
std::function<void()> AtStep(const char* step, int segments) {
    // The lambda copies the pointer and not the text, so `step` must outlive the launch. The
    // string literals passed in this file do.
    return [=] {
        // Runs first, so the step, segments and level written after it are the ones that stand.
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", step);
        engine::Prefs::SetInt("UnlockedSegments", segments);
        engine::Prefs::SetInt("ShipClaim0", 1);
        // One level already played, which makes Levels[1] the next one to open.
        engine::Prefs::SetInt("LevelNo", 1);
        engine::Prefs::SetFloat("timedelay", 45.0f);
    };
}

// A run on the real park scene with a few moves of a whole switch.
struct Switch {
    // Must stay the first member: park and ui are references bound to what run holds, and members
    // are initialised in the order they are declared.
    BoatRun run;
    ParkManager& park;
    UIManager& ui;

    explicit Switch(const std::function<void()>& prepare) : run({.prepare = prepare}), park(*run.park), ui(*run.ui) {
        run.LetAnalyticsStart();
    }
    // Follows the handle on each call and does not check it, so it is for use while the park's
    // character exists.
    [[nodiscard]] ThirdPersonController& Player() const { return *park.PlayerController.Get(); }
    [[nodiscard]] DirectionArrow& Arrow() const { return *Player().mDirectionArrow.Get(); }

    /// Walks onto the departure point (opened first when the restore left it shut), holds its
    /// timer down and waits out the loading screen.
    void Depart() {
        if (!park.SceneShiftingPoint->activeSelf()) park.EnableSceneShiftingPoint();
        run.world.Step();
        PlayerDriver driver(run.world);
        // An ASSERT here ends this method only. The calling test runs on, with the failure
        // recorded.
        ASSERT_TRUE(driver.WalkInto(park.SceneShiftingPoint.Get()).reached);
        // 3.2 s brings the loading screen up and another 4.0 s sees it through, so the level is
        // running about 7.2 s after the player arrives.
        run.world.RunFor(3.2);
        ASSERT_TRUE(Shown(park.LoadingCanvas)) << "the loading screen is up";
        run.world.RunFor(4.0);
    }
    /// Drives the running ship with `passengers` aboard into the finish and waits for the bar.
    void Finish(int passengers = 4) {
        ShipManager* ship = run.Ship();
        run.Board(ship, passengers);
        // Placed short of the end first and at the end second, so the ship moves into the finish
        // instead of starting on it.
        run.PlaceShip(ship, 0.9f);
        run.PlaceShip(ship, 1.0f);
        run.world.RunFor(4.05);
    }
    /// The level-end screen's button, once the bar has settled.
    void Next() { ASSERT_TRUE(TapButton(run.world, "NextBtn")); }
};

}  // namespace

TEST(BoatStart, AFreshStartReachesTheFirstBoatLevelBehindTheProfileScreen) {
    // The two ways into the park must end in the same state, so one set of checks serves both.
    for (const bool fromBoot : {false, true}) {
        SCOPED_TRACE(fromBoot ? "from the boot scene" : "from the park scene");
        engine::World world;
        if (fromBoot) {
            ads_test::BootIntoPark(world, false);
        } else {
            park_test::KeepAdvertisingManager(world);
            park_test::LoadPark(world);
            // The direct load needs this step before the checks.
            world.Step();
        }
        ASSERT_EQ(world.ActiveSceneIndex(), content::kParkScene);
        ParkManager* park = ParkManager::instance.Get();
        ASSERT_NE(park, nullptr);
        EXPECT_TRUE(ParkManager::isBoatScene);
        EXPECT_TRUE(Shown(park->BoatScene));
        // The boat scene's instance has to exist already, with a level and a ship set up behind
        // the profile screen, before the player has confirmed anything.
        BoatSceneManager* boat = BoatSceneManager::instance.Get();
        ASSERT_NE(boat, nullptr);
        ASSERT_TRUE(boat->CurrentLevel);
        EXPECT_EQ(boat->CurrentLevel.Get(), boat->Levels.front().Get()) << "the first level";
        EXPECT_TRUE(boat->CurrentLevel->gameObject()->activeInHierarchy());
        EXPECT_TRUE(boat->CurrentBoat) << "a ship on its route";
        EXPECT_TRUE(On(UIManager::instance->ProfileCanvas));
        EXPECT_FALSE(On(park->BoatCanvas)) << "the boat HUD waits for the profile";
        EXPECT_FALSE(park->PlayerController->gameObject()->activeSelf());
        EXPECT_FALSE(Shown(park->PlayerCamera));
        EXPECT_FALSE(On(park->HUD));
        EXPECT_FALSE(On(park->JoystickCanvas));
        EXPECT_FALSE(Shown(park->Joker));
        EXPECT_FALSE(park->gameObject()->GetComponent<engine::AudioSource>()->IsEnabled()) << "the park's music";
        EXPECT_EQ(Saved("NpcCollection"), 0);
        EXPECT_EQ(Saved("Gameplay"), 0);
        // Exactly one in both passes, so the screen must not be announced twice, nor may the first
        // pass's event be counted in the second.
        EXPECT_EQ(Sent("profile_screen_appeared"), 1);
    }
}

TEST(BoatStart, ConfirmingTheProfileSendsAndSavesBothChoicesAndOpensTheBoatHud) {
    // The {2, 3} case is the one that proves the saves, because a missing key also reads as 0.
    const struct {
        int gender;
        int age;
    } cases[] = {{0, 0}, {2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gender);
        Switch s(boat_test::FirstRun);
        ASSERT_TRUE(On(s.ui.ProfileCanvas));
        s.ui.Gender->Choose(c.gender);
        s.ui.Age->Choose(c.age);
        ASSERT_TRUE(TapButton(s.run.world, "ProfileConfirmBtn"));
        // The chosen index leads the event name: gender 2 sends "2_profile_selection" and age 3
        // sends "3_age_selection".
        EXPECT_EQ(Sent(std::to_string(c.gender) + "_profile_selection"), 1);
        EXPECT_EQ(Sent(std::to_string(c.age) + "_age_selection"), 1);
        EXPECT_EQ(Saved("Gender"), c.gender);
        EXPECT_EQ(Saved("Age"), c.age);
        EXPECT_FALSE(On(s.ui.ProfileCanvas));
        EXPECT_TRUE(On(s.park.BoatCanvas));
    }
}

TEST(BoatStart, ThePrefilledStoreOfAPlayerPastTheFirstLevelStartsNoProfileScreen) {
    Switch s(AtStep("OnboardingEnd", 2));
    // The whole departure is needed here: this player starts in the park, and the boat scene opens
    // only after the loading screen.
    s.Depart();
    EXPECT_TRUE(ParkManager::isBoatScene);
    EXPECT_FALSE(Shown(s.park.LoadingCanvas));
    EXPECT_FALSE(On(s.ui.ProfileCanvas));
    EXPECT_TRUE(On(s.park.BoatCanvas));
    EXPECT_FALSE(s.Player().gameObject()->activeSelf());
    EXPECT_EQ(s.run.boat->CurrentLevel.Get(), s.run.boat->Levels[1].Get()) << "the level after the one played";
}

TEST(Return, FinishingTheFirstLevelReturnsToTheParkOnTheFirstOnboardingStep) {
    Switch s(boat_test::FirstRun);
    ASSERT_TRUE(TapButton(s.run.world, "ProfileConfirmBtn"));
    s.Finish();
    // The finish alone ends the boat state and saves the level number. The button on the level-end
    // screen, pressed later, brings the character back.
    EXPECT_FALSE(ParkManager::isBoatScene);
    EXPECT_EQ(Saved("LevelNo"), 1);
    EXPECT_EQ(Saved("Gameplay"), 1);
    EXPECT_TRUE(Shown(s.ui.ShipProgressionCanvas));
    EXPECT_TRUE(Shown(s.park.Joker));
    EXPECT_FALSE(ParkManager::newShip);
    // Kept before the return, so the later check is about the level just played, whatever
    // CurrentLevel holds by then.
    BoatLevel* level = s.run.boat->CurrentLevel.Get();

    s.Next();
    OnboardingTutorial& onboarding = *s.park.onboardingTutorial.Get();
    EXPECT_EQ(onboarding.onboardingType, OnboardingTutorial::GoToMainMoneyHub);
    EXPECT_TRUE(Shown(onboarding.MainParkMoneyStockPile));
    EXPECT_EQ(s.Arrow().target.Get(), s.park.OutsideGateMoneyStack.Get()) << "aimed at the pile outside the gate";
    // The arrow already has its target but stays hidden, as the camera pan to the pile is still to
    // come.
    EXPECT_FALSE(Shown(s.Arrow().arrow));
    EXPECT_TRUE(s.Player().gameObject()->activeSelf());
    EXPECT_FALSE(level->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(s.ui.ShipProgressionCanvas));
    EXPECT_TRUE(s.park.gameObject()->GetComponent<engine::AudioSource>()->IsEnabled());
    EXPECT_TRUE(Shown(s.park.BoatScene));
    // The waits add up to 2.0 s, 3.6 s and 6.0 s after the return. The first two lie on either
    // side of the boat root's 3.5 s, and the last is past the end of the pan, when the controls
    // are back.
    s.run.world.RunFor(2.0);
    EXPECT_TRUE(Shown(s.park.OutsideGateMoneyStackCamera)) << "the pan shows the pile";
    EXPECT_TRUE(Shown(s.park.BoatScene));
    s.run.world.RunFor(1.6);
    EXPECT_FALSE(Shown(s.park.BoatScene)) << "the boat root goes 3.5 s after the return";
    s.run.world.RunFor(2.4);
    EXPECT_FALSE(Shown(s.park.OutsideGateMoneyStackCamera));
    EXPECT_TRUE(On(s.park.HUD));
    EXPECT_TRUE(On(s.park.JoystickCanvas));
    EXPECT_TRUE(s.park.m_dollarpickup->IsEnabled());
    EXPECT_EQ(SavedStep(), "") << "the first phase keeps its steps in memory";
}

// The new-ship screen never keeps the player: the claim (the reward's grant) and the close
// button both return to the park; only the claim takes the ship.
TEST(Return, ANewShipsScreenComesOverTheBoatRootAndItsClaimOrCloseButtonReturnsToThePark) {
    for (const bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "claimed" : "closed");
        // AtStep runs first and writes LevelNo 1, which is then replaced by 2. With the two
        // progression values this leaves the store one finish short of a new ship, as the assert
        // after Finish confirms.
        Switch s([] {
            AtStep("OnboardingEnd", 2)();
            engine::Prefs::SetInt("LevelNo", 2);
            engine::Prefs::SetFloat("ShipProgression", 0.34f);
            engine::Prefs::SetFloat("ShipProgressionTotal", 0.68f);
        });
        s.Depart();
        s.Finish();
        ASSERT_TRUE(ParkManager::newShip);
        ASSERT_EQ(Saved("ShipUnlocked"), 1);

        // With newShip set, the button leads to the new-ship screen instead of the park, and uses
        // the flag up.
        s.Next();
        EXPECT_FALSE(ParkManager::newShip);
        EXPECT_TRUE(Shown(s.ui.ShipRwdCanvas));
        EXPECT_FALSE(Shown(s.ui.ShipProgressionCanvas));
        // The pictures are counted from 0 and the new ships from 1, so ship 1 shows picture 0.
        EXPECT_EQ(s.ui.ShipUnlockedImage->sprite, s.ui.ShipsBgImages[0]);
        // Longer than the 3.5 s after which an ordinary return drops the boat root, so the
        // countdown must not have begun while the screen is up.
        s.run.world.RunFor(5.0);
        EXPECT_TRUE(Shown(s.park.BoatScene)) << "the boat root stays while the screen is up";
        EXPECT_FALSE(s.Player().gameObject()->activeSelf());

        if (claim) {
            // Calls the grant directly, without the button and its video; the next test takes that
            // longer way.
            s.run.boat->ClaimShip();
        } else {
            ASSERT_TRUE(TapButton(s.run.world, "ShipRwdCrossBtn"));
        }
        EXPECT_FALSE(Shown(s.ui.ShipRwdCanvas));
        EXPECT_TRUE(s.Player().gameObject()->activeSelf());
        EXPECT_TRUE(On(s.park.HUD));
        EXPECT_TRUE(On(s.park.JoystickCanvas));
        // Just past the 3.5 s, now counted from the closing of the screen.
        s.run.world.RunFor(3.6);
        EXPECT_FALSE(Shown(s.park.BoatScene));
        EXPECT_EQ(Saved("ShipClaim1"), claim ? 1 : 0);
        // A declined ship must leave the selection at 0 as well as the claim.
        EXPECT_EQ(Saved("SelectedShip"), claim ? 1 : 0);
        EXPECT_EQ(Saved("ShipUnlocked"), 1) << "a declined ship stays the newest, offered at the next departure";
    }
}

// The claim's grant closes the claim box; the next ship's screen must offer it again, or the
// screen keeps the player in the boat root for good.
TEST(Return, EveryNewShipsScreenOffersItsClaimAgain) {
    Switch s([] {
        AtStep("OnboardingEnd", 2)();
        engine::Prefs::SetInt("LevelNo", 2);
        engine::Prefs::SetFloat("ShipProgression", 0.34f);
        engine::Prefs::SetFloat("ShipProgressionTotal", 0.68f);
    });
    // Both rounds share one world, so the second meets the screen exactly as the first claim left
    // it. A fresh launch per ship would hide a claim box that stays closed.
    for (const int ship : {1, 2}) {
        SCOPED_TRACE("ship " + std::to_string(ship));
        s.Depart();
        s.Finish();
        ASSERT_TRUE(ParkManager::newShip);
        ASSERT_EQ(Saved("ShipUnlocked"), ship);
        s.Next();
        ASSERT_TRUE(Shown(s.ui.ShipRwdCanvas));
        EXPECT_TRUE(Shown(s.ui.BoatUnlockBox));
        // Goes through the real button, so the grant arrives only when the video ends; hence the
        // wait on a condition, with 20 s as its limit.
        ASSERT_TRUE(TapButton(s.run.world, "ShipClaimBtn"));
        // The claim's video plays out (after the level-end advert) and its reward is granted.
        EXPECT_TRUE(ads_test::RunUntil(s.run.world, [&] { return !Shown(s.ui.ShipRwdCanvas); }, 20.0));
        EXPECT_TRUE(s.Player().gameObject()->activeSelf()) << "back in the park";
        EXPECT_EQ(Saved(("ShipClaim" + std::to_string(ship)).c_str()), 1);
        EXPECT_EQ(Saved("SelectedShip"), ship);
        // Straight on to the level before the next ship's threshold.
        engine::Prefs::SetInt("LevelNo", 6);
    }
}

TEST(Return, TheSecondLevelFromTheDepartureStepSavesTheActivityStepAndPlaysTheVipCutScene) {
    Switch s(AtStep("GoToShipPoint", 1));
    s.Depart();
    s.Finish();
    // Cleared after the finish, so the count below covers only what the return sends.
    sdk::Analytics::ClearSentEvents();
    s.Next();
    OnboardingTutorial& onboarding = *s.park.onboardingTutorial.Get();
    // The step must move on both in memory and in the store, or a restart would put the player
    // back at the departure.
    EXPECT_EQ(onboarding.onboardingType, OnboardingTutorial::GoToUnlockFirstActivityHalf);
    EXPECT_EQ(SavedStep(), "GoToUnlockFirstActivityHalf");
    EXPECT_EQ(Sent("user_to_boatstation_for_level2"), 1);
    EXPECT_TRUE(Shown(s.park.cutsceneCamObj));
    EXPECT_TRUE(Shown(s.park.VipBoatCutScene));
    EXPECT_TRUE(Shown(s.park.VipStandPoint));
    EXPECT_TRUE(Shown(onboarding.VipStandPointArrow));
    EXPECT_TRUE(Shown(s.park.SceneShiftingPoint));
    EXPECT_FALSE(s.Player().gameObject()->activeSelf()) << "the cut-scene holds the character";
    EXPECT_FALSE(On(s.park.HUD));
    // Leaves out the last object of the sequence. Writing i + 1 < size() instead of i < size() - 1
    // also keeps an empty list from wrapping round to a huge unsigned bound.
    for (size_t i = 0; i + 1 < onboarding.TutorialSequenceObjects.size(); ++i)
        EXPECT_TRUE(Shown(onboarding.TutorialSequenceObjects[i])) << i;
    for (const auto& zone : onboarding.PowerUpsRides) EXPECT_TRUE(Shown(zone));

    // 4.9 s and then 5.1 s bracket the cut-scene's end: the character is still held at the first
    // and free at the second.
    s.run.world.RunFor(4.9);
    EXPECT_FALSE(s.Player().gameObject()->activeSelf());
    s.run.world.RunFor(0.2);
    EXPECT_TRUE(s.Player().gameObject()->activeSelf());
    EXPECT_TRUE(On(s.park.HUD));
    EXPECT_TRUE(On(s.park.JoystickCanvas));
    EXPECT_FALSE(Shown(s.park.cutsceneCamObj));
    // Once the controls are back the arrow leads to the VIP's stand, the next place to go.
    EXPECT_EQ(s.Arrow().target.Get(), onboarding.VipStandPointArrow.Get());
    EXPECT_TRUE(Shown(s.Arrow().arrow));
    EXPECT_TRUE(Shown(s.park.VipBoatCutScene)) << "the VIP's grant takes the boat away";
}

// A return never sends a player who is past the departure step back into the onboarding, and
// every such return gives the character and the controls back at once; the arrow comes back at
// the end of the onboarding while the surface on sale is affordable.
TEST(Return, APlayerPastTheDepartureStepKeepsTheStepAndGetsTheCharacterBackAtOnce) {
    // The last two rows hold the same 5000 dollars and differ in segments, so money alone does not
    // bring the arrow. The second row has a step before the end of the onboarding.
    const struct {
        const char* step;
        int segments;
        int money;  // dollars held while the level runs
        bool arrow;
    } cases[] = {{"OnboardingEnd", 1, 0, false},
                 {"GoToUnlockFirstActivityHalf", 1, 0, false},
                 {"OnboardingEnd", 4, 5000, true},
                 {"OnboardingEnd", 12, 5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " with " + std::to_string(c.segments) + " segments");
        Switch s(AtStep(c.step, c.segments));
        // Read before the departure, so the step in memory can be compared as well as the saved
        // one.
        const OnboardingTutorial::OnboardingType before = s.park.onboardingTutorial->onboardingType;
        s.Depart();
        // Written after the departure, so the arrow must follow the amount held at the return and
        // not the one at loading.
        engine::Prefs::SetInt("dollar", c.money);
        s.park.PrintMoney(false);
        s.Finish();
        s.Next();
        EXPECT_EQ(SavedStep(), c.step);
        EXPECT_EQ(s.park.onboardingTutorial->onboardingType, before);
        // No time passes between the button and these checks, which is what "at once" in the
        // test's name means.
        EXPECT_TRUE(s.Player().gameObject()->activeSelf());
        EXPECT_TRUE(Shown(s.park.PlayerCamera));
        EXPECT_TRUE(On(s.park.HUD));
        EXPECT_TRUE(On(s.park.JoystickCanvas));
        EXPECT_EQ(Shown(s.Arrow().arrow), c.arrow);
        EXPECT_TRUE(s.park.inGameplay && s.park.canShowAd) << "the timed interstitials count again";
        // The 45 seconds that AtStep stored under "timedelay".
        EXPECT_FLOAT_EQ(s.park._remoteWait, 45.0f);
        EXPECT_FALSE(Shown(s.park.VipBoatCutScene));
        EXPECT_FALSE(Shown(s.park.cutsceneCamObj));
        // Waits past both the 3.5 s of the boat root and the 5 s a cut-scene would last, so a late
        // timer that took the character away again would be noticed.
        s.run.world.RunFor(6.0);
        EXPECT_TRUE(s.Player().gameObject()->activeSelf());
        EXPECT_FALSE(Shown(s.park.BoatScene));
    }
}

TEST(BoatStart, TheBlackOutTurnsOpaqueAtOnceAndClearsAtTheEndOfItsThreeSeconds) {
    Switch s(AtStep("OnboardingEnd", 2));
    engine::Image& screen = *s.park.TransitionScreen.Get();
    // Starts clear, so any opacity seen below comes from the call.
    screen.color.a = 0.0f;
    s.park.DisableTransitionScreen();
    s.run.world.RunFor(0.15);
    // Compared with >= because the alpha may run above 1.
    EXPECT_GE(screen.color.a, 1.0f) << "opaque once the display clamps it";
    s.run.world.RunFor(2.5);
    EXPECT_GE(screen.color.a, 1.0f) << "still opaque most of the way";
    // The checks fall at 0.15 s, 2.65 s and 3.15 s. The last is just past the three seconds, where
    // the alpha must be exactly 0 and not still fading.
    s.run.world.RunFor(0.5);
    EXPECT_FLOAT_EQ(screen.color.a, 0.0f);
}

TEST(BoatStart, WithoutTheAdvertisingManagerTheProfileScreenStillOpensAndSaves) {
    // Builds the run directly, since Switch has no way to leave the advertising manager out.
    BoatRun run({.prepare = boat_test::FirstRun, .withAds = false});
    UIManager& ui = *run.ui;
    EXPECT_TRUE(On(ui.ProfileCanvas));
    ui.Gender->Choose(1);
    ui.Age->Choose(2);
    ASSERT_TRUE(TapButton(run.world, "ProfileConfirmBtn"));
    EXPECT_EQ(Saved("Gender"), 1);
    EXPECT_EQ(Saved("Age"), 2);
    EXPECT_TRUE(On(run.park->BoatCanvas));
    // Both choices are saved although no event goes out, so saving must not depend on the sending.
    EXPECT_TRUE(sdk::Analytics::SentEvents().empty());
}
