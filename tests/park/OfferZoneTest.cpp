// The character's offer zones and vehicles on the real park scene: offers open once per stick
// release inside a zone, stay shut while the character stays, close on leaving; a vehicle runs
// at speed 13 on its own model until its countdown ends, also while parked at a counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/PlayerDriver.h"
#include "support/ParkLaunch.h"

namespace {

// A park past its onboarding, so the offers are not held back by tutorial steps. A fresh one is
// made per table row, which keeps panels, vehicles and visited zones of one row out of the next.
struct Park {
    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    DollarPickup* cash = nullptr;
    ThirdPersonController* player = nullptr;

    // Saved values and the advertising manager have to be in place before the park loads. The UI
    // manager is fetched through its static instance, which belongs to the scene and so is read
    // only after loading.
    explicit Park(int firstTimeInvestor = 0) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        engine::Prefs::SetInt("FirstTimeInvestor", firstTimeInvestor);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        ui = UIManager::instance.Get();
        cash = park ? park->m_dollarpickup.Get() : nullptr;
        player = park ? park->PlayerController.Get() : nullptr;
        world.RunFor(0.5);
        // The popup cycle is not what these tests look at.
        if (ui) ui->PopupBtns.clear();
    }
};

// Counts whole-name matches over the entire log. Nothing in these tests clears it, so the numbers
// add up within a test: 1 after the first visit to a zone, 2 after the second.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// Looks at the whole chain of parents, so a panel that is active under a hidden canvas does not
// count as shown. A null object reads as hidden.
bool IsShown(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

// A press and a release of the stick without moving away.
void TapStick(const PlayerDriver& walk) {
    walk.Stick().PressStick({0.0f, 0.0f});
    walk.Frames(3);
    walk.Stand(0.3);
}

// The panel is a pointer to a member, since the table outlives each park and the panel objects are
// new with every load; the test applies it to the current UI manager.
struct OfferRow {
    const char* zoneTag;
    engine::Handle<engine::SceneObject> UIManager::*panel;
    const char* event;
};

// The four vehicles share one panel, so for them only the event name tells which offer was opened.
const OfferRow kOffers[] = {
    {"Investor", &UIManager::InvestorAmountPanel, "investor_reward_popup"},
    {"Briefcase", &UIManager::InvestmentPanel, "briefcase_reward_popup"},
    {"Car", &UIManager::RideBoardCanvas, "car_popup"},
    {"Plane", &UIManager::RideBoardCanvas, "airplane_popup"},
    {"Bike", &UIManager::RideBoardCanvas, "bike_popup"},
    {"Hovercraft", &UIManager::RideBoardCanvas, "hovercraft_popup"},
    {"Cheerleader", &UIManager::CheerleaderPanel, "cheerleader_speedup_popup"},
};

// Several objects may carry the same tag, and hidden ones cannot be entered, so the first visible
// one is taken. Null means that there is none.
engine::SceneObject* ZoneTagged(engine::World& world, const char* tag) {
    for (engine::SceneObject* o : world.FindObjectsWithTag(tag))
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// A point `metres` from a zone toward the park's middle, outside the zone.
engine::Vec3 Beside(const engine::SceneObject* zone, float metres = 5.0f) {
    const engine::Vec3 at = zone->transform().Position();
    // Dropping the height keeps the target level with the zone. For a zone at (10, 0, -20) the
    // direction is (-1, 0, 0), and 5 metres give the point (5, 0, -20).
    engine::Vec3 toMiddle = engine::Vec3{0.0f, 0.0f, -20.0f} - at;
    toMiddle.y = 0.0f;
    return at + toMiddle.Normalized() * metres;
}
}  // namespace

// Follows one zone through two visits. The event count separates a real reopening from a panel
// that was merely still visible: it grows with each opening and stays the same on a tap or on
// leaving.
TEST(OfferZones, EachZoneOpensItsPanelOncePerReleaseClosesOnLeavingAndReopensOnReturn) {
    for (const OfferRow& row : kOffers) {
        SCOPED_TRACE(row.zoneTag);
        Park p;
        ASSERT_NE(p.ui, nullptr);
        PlayerDriver walk(p.world);
        engine::SceneObject* zone = ZoneTagged(p.world, row.zoneTag);
        ASSERT_NE(zone, nullptr);
        engine::SceneObject* panel = (p.ui->*row.panel).Get();
        ASSERT_NE(panel, nullptr);

        ASSERT_TRUE(walk.WalkInto(zone).reached);
        EXPECT_TRUE(IsShown(panel));
        EXPECT_TRUE(p.ui->PowerUpsCanvas->IsEnabled());
        EXPECT_EQ(Sent(row.event), 1);

        // Closed by its own button while staying: a new release opens nothing.
        p.ui->CloseBtn(panel);
        TapStick(walk);
        EXPECT_FALSE(IsShown(panel));
        EXPECT_EQ(Sent(row.event), 1);

        // Back out and in: it opens again, and leaving closes it.
        ASSERT_TRUE(walk.WalkTo(Beside(zone)).reached);
        ASSERT_TRUE(walk.WalkInto(zone).reached);
        EXPECT_TRUE(IsShown(panel));
        EXPECT_EQ(Sent(row.event), 2);
        ASSERT_TRUE(walk.WalkTo(Beside(zone)).reached);
        EXPECT_FALSE(IsShown(panel));
        EXPECT_EQ(Sent(row.event), 2);
    }
}

TEST(OfferZones, InvestorOfferShowsTheSmallFreeAmountUntilTheFirstReward) {
    struct Row {
        int firstTimeInvestor;
        const char* amount;
        bool videoIcon;
    };
    // The saved value picks the offer when the zone is entered: 0 gives 5K without the video icon,
    // 1 gives 10K with it. It is passed to the constructor because it must be saved before
    // loading.
    for (const Row row : {Row{0, "5K", false}, Row{1, "10K", true}}) {
        SCOPED_TRACE(row.amount);
        Park p(row.firstTimeInvestor);
        PlayerDriver walk(p.world);
        ASSERT_TRUE(walk.WalkInto(ZoneTagged(p.world, "Investor")).reached);
        ASSERT_TRUE(IsShown(p.ui->InvestorAmountPanel.Get()));
        EXPECT_EQ(p.ui->InvestorAmountText->text, row.amount);
        EXPECT_EQ(p.ui->InvestorAdPng->activeSelf(), row.videoIcon);
    }
}

TEST(OfferZones, PointingArrowZoneHidesTheGuidanceArrowWhileInside) {
    Park p;
    PlayerDriver walk(p.world);
    engine::SceneObject* zone = ZoneTagged(p.world, "PointingArrow");
    ASSERT_NE(zone, nullptr);
    DirectionArrow* arrow = p.cash->_directionArrow.Get();
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(walk.WalkInto(zone).reached);
    // What is hidden is the arrow object that the component points to, so the check looks at that
    // object and not at the component's own.
    EXPECT_FALSE(IsShown(arrow->arrow.Get()));
    ASSERT_TRUE(walk.WalkTo(Beside(zone, 8.0f)).reached);
    EXPECT_TRUE(IsShown(arrow->arrow.Get()));
}

namespace {
// Describes a vehicle by pointers to members, so one test body can drive all four. `flag` and
// `granted` are two separate states: the flag on the countdown is raised by the offer, the one on
// the character only when the ride is granted.
struct VehicleRow {
    const char* name;
    engine::Handle<TimerManager> DollarPickup::*countdown;
    bool TimerManager::*flag;
    engine::Handle<engine::SceneObject> DollarPickup::*model;
    bool DollarPickup::*granted;
    engine::Handle<engine::SceneObject> ParkManager::*pickup;
    void (DollarPickup::*offer)();
    void (DollarPickup::*park)();
    void (DollarPickup::*resume)();
    const char* grantEvent;
};

const VehicleRow kVehicles[] = {
    {"car", &DollarPickup::CarTimer, &TimerManager::isDrivingCar, &DollarPickup::CarModel, &DollarPickup::haveCar,
     &ParkManager::CarPoint, &DollarPickup::ShowCarPopUp, &DollarPickup::HideCarForTask, &DollarPickup::EnableCar,
     "car_rewarded_shown"},
    {"plane", &DollarPickup::PlaneTimer, &TimerManager::isFlyingPlane, &DollarPickup::PlaneModel,
     &DollarPickup::havePlane, &ParkManager::PlanePoint, &DollarPickup::ShowPlanePopUp,
     &DollarPickup::HidePlaneForTask, &DollarPickup::EnablePlane, "airplane_rewarded_shown"},
    {"bike", &DollarPickup::BikeTimer, &TimerManager::isBiking, &DollarPickup::BikeModel, &DollarPickup::haveBike,
     &ParkManager::BikePoint, &DollarPickup::ShowBikePopUp, &DollarPickup::HideBikeForTask, &DollarPickup::EnableBike,
     "bike_rewarded_shown"},
    {"hovercraft", &DollarPickup::HovercraftTimer, &TimerManager::isHovercrafting, &DollarPickup::HovercraftModel,
     &DollarPickup::haveHovercraft, &ParkManager::HovercraftPoint, &DollarPickup::ShowHovercraftPopUp,
     &DollarPickup::HideHovercraftForTask, &DollarPickup::EnableHovercraft, "hovercraft_rewarded_shown"},
};
}  // namespace

TEST(Vehicles, GrantRunsAtSpeed13OnItsModelUntilTheCountdownEndsAndParkingKeepsItRunning) {
    for (const VehicleRow& row : kVehicles) {
        SCOPED_TRACE(row.name);
        Park p;
        DollarPickup& cash = *p.cash;
        TimerManager* countdown = (cash.*row.countdown).Get();
        ASSERT_NE(countdown, nullptr);
        engine::SceneObject* model = (cash.*row.model).Get();
        // The waits below are parts of this length, so the test fits a vehicle of any duration.
        // For 60 s they run to 15 s, 30 s, 59.5 s and 60.5 s after the grant.
        const float length = countdown->countdownTime;

        // No zone is entered here, so the test picks the countdown itself. The grant works on
        // whichever countdown is set and looks at its flag, which is why this and the offer have
        // to come before EnableRidePowerUp.
        cash.Timer = countdown;
        (cash.*row.offer)();
        EXPECT_TRUE(countdown->*row.flag);
        EXPECT_TRUE(IsShown(p.ui->RideBoardCanvas.Get()));
        cash.EnableRidePowerUp();
        EXPECT_FALSE(IsShown(p.ui->RideBoardCanvas.Get()));
        EXPECT_EQ(Sent(row.grantEvent), 1);
        EXPECT_TRUE(cash.*row.granted);
        EXPECT_FLOAT_EQ(p.player->MoveSpeed, 13.0f);
        EXPECT_TRUE(IsShown(model));
        EXPECT_FALSE(cash.playerModel->activeSelf());
        // The money stack hangs on this anchor, so hiding it takes the bills out of sight along
        // with the walking model.
        EXPECT_FALSE(cash.dollarPos->activeSelf());
        EXPECT_TRUE(countdown->gameObject()->activeSelf());
        EXPECT_FALSE((p.park->*row.pickup)->activeSelf());

        // Parked at a counter: walking model and speed, the countdown goes on.
        p.world.RunFor(length * 0.25);
        (cash.*row.park)();
        EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
        EXPECT_TRUE(cash.playerModel->activeSelf());
        EXPECT_FALSE(model->activeSelf());
        EXPECT_TRUE(cash.dollarPos->activeSelf());
        EXPECT_TRUE(cash.*row.granted);
        // Time passes while parked. About half of the length is left afterwards, whereas a
        // countdown halted by parking would still stand near three quarters, the limit checked
        // below.
        p.world.RunFor(length * 0.25);
        const float left = countdown->tempcountdownTime;
        EXPECT_LT(left, length * 0.75f);
        (cash.*row.resume)();
        EXPECT_FLOAT_EQ(p.player->MoveSpeed, 13.0f);
        EXPECT_TRUE(IsShown(model));
        // Taking the vehicle up again must continue the same countdown; a restart would put the
        // value back above `left`.
        EXPECT_LE(countdown->tempcountdownTime, left);

        // The end comes at countdownTime of game time from the grant.
        p.world.RunFor(length * 0.5 - 0.5);
        EXPECT_TRUE(cash.*row.granted);
        p.world.RunFor(1.0);
        EXPECT_FALSE(cash.*row.granted);
        EXPECT_FALSE(countdown->*row.flag);
        EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
        EXPECT_TRUE(cash.playerModel->activeSelf());
        EXPECT_FALSE(model->activeSelf());
        EXPECT_TRUE(cash.dollarPos->activeSelf());
        EXPECT_FALSE(countdown->gameObject()->activeSelf());
        // The end of the ride does not bring the pickup point straight back: five seconds later it
        // is still hidden.
        p.world.RunFor(5.0);
        EXPECT_FALSE((p.park->*row.pickup)->activeSelf());
    }
}

// The vehicle is never taken up again here, so the end of the countdown has to clean up from the
// parked state: the walking model stays and the car does not reappear.
TEST(Vehicles, CountdownEndingWhileParkedEndsTheVehicleThere) {
    Park p;
    DollarPickup& cash = *p.cash;
    cash.Timer = cash.CarTimer;
    cash.ShowCarPopUp();
    cash.EnableRidePowerUp();
    cash.HideCarForTask();
    p.world.RunFor(cash.CarTimer->countdownTime + 1.0);
    EXPECT_FALSE(cash.haveCar);
    EXPECT_FALSE(cash.CarModel->activeSelf());
    EXPECT_TRUE(cash.playerModel->activeSelf());
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
}

TEST(Vehicles, GrantWithoutAnOfferOnlyClosesThePanel) {
    Park p;
    DollarPickup& cash = *p.cash;
    // Opens the panel by itself, without any of the offer calls, so no countdown has its flag
    // raised.
    p.ui->ShowCanvas(p.ui->RideBoardCanvas.Get());
    cash.Timer = nullptr;
    cash.EnableRidePowerUp();
    EXPECT_FALSE(IsShown(p.ui->RideBoardCanvas.Get()));
    // A countdown alone is not enough: with its flag down the call must grant nothing and leave
    // the walking speed as it was.
    cash.Timer = cash.BikeTimer;  // offered nothing: no flag set
    cash.EnableRidePowerUp();
    EXPECT_FALSE(cash.haveCar || cash.haveBike || cash.havePlane || cash.haveHovercraft);
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
}

TEST(Vehicles, GrantThatHidesThePickupPointLetsTheNextZoneOpenOnTheFirstVisit) {
    Park p;
    PlayerDriver walk(p.world);
    ASSERT_TRUE(walk.WalkInto(p.park->CarPoint.Get()).reached);
    ASSERT_TRUE(IsShown(p.ui->RideBoardCanvas.Get()));
    // The grant hides the pickup point while he is standing in it, so he never walks out of that
    // zone. The following visit shows that the lock of one offer per visit does not stay shut
    // because of this.
    p.cash->EnableRidePowerUp();
    ASSERT_TRUE(p.cash->haveCar);
    ASSERT_TRUE(walk.WalkInto(ZoneTagged(p.world, "Cheerleader")).reached);
    EXPECT_TRUE(IsShown(p.ui->CheerleaderPanel.Get()));
    EXPECT_EQ(Sent("cheerleader_speedup_popup"), 1);
}

// A second offer during a ride would raise a second flag and could replace the countdown, so
// entering the zone must do nothing: no panel, no event, no flag and no change of model.
TEST(Vehicles, NoVehicleOfferOpensWhileAVehicleRuns) {
    Park p;
    PlayerDriver walk(p.world);
    p.cash->Timer = p.cash->CarTimer;
    p.cash->ShowCarPopUp();
    p.cash->EnableRidePowerUp();
    ASSERT_TRUE(walk.WalkInto(p.park->PlanePoint.Get()).reached);
    EXPECT_FALSE(IsShown(p.ui->RideBoardCanvas.Get()));
    EXPECT_EQ(Sent("airplane_popup"), 0);
    EXPECT_FALSE(p.cash->PlaneTimer->isFlyingPlane);
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 13.0f);
    EXPECT_TRUE(p.cash->CarModel->activeSelf());
    EXPECT_FALSE(p.cash->PlaneModel->activeSelf());
}

TEST(Vehicles, HoverboardRunsAtSpeed10AndEndsBackAtWalkingSpeed) {
    Park p;
    DollarPickup& cash = *p.cash;
    cash.EnableHoverboard();
    EXPECT_TRUE(cash.isHoverboarding);
    EXPECT_TRUE(cash.Hoverboard->activeSelf());
    // Two different objects share this name: the board standing in the park disappears when the
    // one on the character is shown.
    EXPECT_FALSE(p.park->Hoverboard->activeSelf());
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 10.0f);
    cash.DisableHoverboard();
    EXPECT_FALSE(cash.isHoverboarding);
    EXPECT_FALSE(cash.Hoverboard->activeSelf());
    EXPECT_FLOAT_EQ(p.player->MoveSpeed, 7.3f);
}

TEST(OfferZones, ManagerSpotOfferShowsTheVideoIconOnlyForAPaidSpot) {
    Park p;
    // The spots are gathered before the walk, and only visible ones, since he could not enter the
    // others. All are visited in one park, so each visit must leave the panel closed for the next.
    std::vector<UnlockManager*> spots;
    for (engine::SceneObject* o : p.world.FindObjectsWithTag("ManagerSpot"))
        if (o->activeInHierarchy())
            if (UnlockManager* spot = o->GetComponent<UnlockManager>()) spots.push_back(spot);
    ASSERT_FALSE(spots.empty());
    // These make sure that the park offers both kinds of spot. With only one kind present, the
    // icon check would cover just one of its two outcomes.
    bool sawFree = false;
    bool sawPaid = false;
    for (UnlockManager* spot : spots) {
        SCOPED_TRACE(spot->saveKeyString);
        sawFree = sawFree || spot->UnlockFree;
        sawPaid = sawPaid || !spot->UnlockFree;
        PlayerDriver walk(p.world);
        engine::SceneObject* zone = spot->gameObject();
        ASSERT_TRUE(walk.WalkInto(zone).reached);
        ASSERT_TRUE(IsShown(p.ui->ManagerPanel.Get()));
        // The panel is shared by all spots, so the character has to remember which one he stands
        // in; a value left over from the spot before would hire for the wrong place.
        EXPECT_EQ(p.cash->Managerdata.Get(), spot);
        EXPECT_EQ(p.park->HireManagerAdSprite->activeSelf(), !spot->UnlockFree);
        // The event name is built from the spot's save key, so each spot has its own count and 1
        // is expected at every stop of the loop.
        EXPECT_EQ(Sent(spot->saveKeyString + "_popup"), 1);
        ASSERT_TRUE(walk.WalkTo(Beside(zone)).reached);
        EXPECT_FALSE(IsShown(p.ui->ManagerPanel.Get()));
    }
    EXPECT_TRUE(sawFree);
    EXPECT_TRUE(sawPaid);
}
