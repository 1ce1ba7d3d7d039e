// The park's offers on the real park scene, booted with the real advertising manager: the
// buttons a player taps write their reward code and ask for a video, the stand-in shows it, and
// the earned reward grants its effect; the free onboarding paths, the close buttons' events, the
// magnet's exact sizes, the saved restock, the reward pile's window and the free ship claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipUnlockingManager.h"
#include "engine/Log.h"
#include "park/character/ThirdPersonController.h"
#include "park/core/GameConstants.h"
#include "park/money/DollarPickup.h"
#include "park/unlocks/UnlockManager.h"
#include "services/Advertising.h"
#include "park/counters/RideManager.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcController.h"
#include "sdk/Analytics.h"
#include "support/AdsLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// Counts whole names, repeats included, so a test can tell an event sent once from one sent twice.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// Looks at the parents as well, so an active object under a hidden panel is not shown. A null
// handle counts as not shown.
bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

int Vips(engine::World& world) {
    int n = 0;
    for (const NpcController* v : world.FindAll<NpcController>())
        if (v->gameObject()->tag == "VIP") ++n;
    return n;
}

// Null when the handle is empty or the object has no pile.
MoneyStockPile* Pile(const engine::Handle<engine::SceneObject>& o) { return o ? o->GetComponent<MoneyStockPile>() : nullptr; }

// The park started through the advertising boot, with the rewarded video loaded. Tap() makes the
// request, and Watch() gives the video and its reward time to finish.
struct Offers {
    engine::World world;
    AdmobManager* ads = nullptr;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;

    explicit Offers(const std::function<void()>& prepare = {}) {
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        engine::Prefs::SetInt("FirstTimeInvestor", 1);
        // Runs after the defaults above and before the boot, so a test can replace a default and
        // the loading park still reads the new value.
        if (prepare) prepare();
        ads = ads_test::BootIntoPark(world);
        park = ParkManager::instance.Get();
        ui = UIManager::instance.Get();
        world.RunFor(4.0);  // the staged loading reaches the rewarded video
        // The pending checks are completed before the step, so the events counted by Sent() have
        // been through them when a test starts.
        sdk::Analytics::CompleteChecks();
        world.Step();
        if (ui != nullptr) ui->PopupBtns.clear();  // the popup cycle is not what these look at
    }

    /// Opens `panel` as its zone would and taps the button called `button` on it.
    bool Tap(engine::SceneObject* panel, std::string_view button) {
        // A null panel means that the button is already on screen and needs nothing opened.
        if (panel != nullptr) ui->ShowCanvas(panel);
        engine::SceneObject* o = world.Find(button);
        engine::Button* b = o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
        // False for an absent object, for one without a button and for a tap that the button
        // refused.
        return b != nullptr && b->Tap();
    }
    /// Runs until the video has been watched and its reward handled.
    void Watch() { world.RunFor(8.0); }
};

}  // namespace

TEST(RewardGrants, EachOfferButtonWritesItsCodeAsksForAVideoAndTheEarnedRewardGrantsIt) {
    struct Case {
        const char* button;
        engine::Handle<engine::SceneObject> UIManager::*panel;  // null: a popup button on the HUD
        int code;
        // Checked as sent at least once, since some grants send an event of the same name.
        const char* shownEvent;
        std::function<void(Offers&)> before;
        std::function<void(Offers&)> granted;
    };
    const Case cases[] = {
        {"InvestmentBtn", &UIManager::InvestmentPanel, 0, "briefcase_rewarded_ad_shown", nullptr,
         [](Offers& r) {
             // The filled pile takes the briefcase's place. The investor, in the next case, stays
             // visible beside his pile.
             EXPECT_TRUE(Shown(r.park->BriefcaseRwd));
             EXPECT_FALSE(Shown(r.park->BriefcaseObj));
             EXPECT_EQ(Pile(r.park->BriefcaseRwd)->TotalMoneyAvailable, 210);
             EXPECT_EQ(Sent("briefcase_popup_btn"), 1);
             EXPECT_EQ(Sent("briefcase_rewarded"), 1);
         }},
        {"InvestorBtn", &UIManager::InvestorAmountPanel, 10, "investor_rewarded_ad_shown", nullptr,
         [](Offers& r) {
             EXPECT_TRUE(Shown(r.park->InvestorRwd));
             EXPECT_TRUE(Shown(r.park->InvestorObj));
             // The fixture has the first investor reward already used, so this is the later
             // amount. The free first one is 1000.
             EXPECT_EQ(Pile(r.park->InvestorRwd)->TotalMoneyAvailable, 2000);
             // The prefix equals the grant's own event, so the name comes twice.
             EXPECT_EQ(Sent("investor_rewarded_ad_shown"), 2);
         }},
        {"CallVistorsBtn", nullptr, 6, "visitors_rewarded_ad_shown",
         [](Offers& r) { r.ui->CallVistorsBtn->gameObject()->SetActive(true); },
         [](Offers&) { EXPECT_EQ(Sent("add_visitors_rewarded"), 1); }},
        {"MagneticPowerupBtn", nullptr, 7, "magnet_rewarded_ad_shown",
         [](Offers& r) { r.ui->MagneticPowerupBtn->gameObject()->SetActive(true); },
         [](Offers& r) { EXPECT_TRUE(r.ui->PowerUpTimerManager->isMagneticEffect); }},
        {"MultiplePowerupbtn", nullptr, 8, "30x_powerup_rewarded_ad_shown",
         [](Offers& r) { r.ui->MultiplePowerupbtn->gameObject()->SetActive(true); },
         [](Offers& r) { EXPECT_TRUE(r.ui->PowerUpTimerManager->is130x); }},
        {"CheerleaderBtn", &UIManager::CheerleaderPanel, 11, "cheerleader_rewarded_ad_shown", nullptr,
         [](Offers& r) {
             // The timer is a component, so its object is wrapped in a handle for Shown().
             EXPECT_TRUE(Shown(engine::Handle<engine::SceneObject>(r.park->SpeedupTimer->gameObject())));
             EXPECT_FALSE(Shown(r.ui->CheerleaderPanel));
             EXPECT_EQ(Sent("cheerleader_speedup_btn"), 1);
             EXPECT_EQ(Sent("cheerleader_speedup_rewarded_shown"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new park for each offer, so the counts of shows, rewards and events below belong to
        // this one tap.
        Offers r;
        ASSERT_NE(r.park, nullptr);
        ASSERT_TRUE(r.ads->AdmobRewardedLoaded);
        if (c.before) c.before(r);
        // Taken just before the tap, so that the growth of 25 can be put down to the reward.
        const size_t visitors = r.park->TotalNPCListInPark.size();
        ASSERT_TRUE(r.Tap(c.panel ? (r.ui->*c.panel).Get() : nullptr, c.button));
        // The code is written by the tap itself, before the video has run. It is what later
        // decides which reward is granted.
        EXPECT_EQ(r.ads->Option, c.code);
        EXPECT_TRUE(ads_test::OverlayUp(*r.ads));
        r.Watch();
        // One show and one reward: a second of either would mean a double request or a double
        // grant.
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u);
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded reward"), 1u);
        EXPECT_GE(Sent(c.shownEvent), 1);
        EXPECT_FALSE(ads_test::OverlayUp(*r.ads));
        if (c.code == 6) {
            EXPECT_EQ(r.park->TotalNPCListInPark.size(), visitors + 25);
        }
        c.granted(r);
    }
}

TEST(RewardGrants, AVideoThatIsNotWatchedToItsEndGrantsNothingButTheButtonsFilledPileStaysFilled) {
    // The script is set before the boot, so the video still loads and plays but ends without a
    // reward.
    Offers r([] { sdk::AdsScript::Format(sdk::AdFormat::Rewarded).rewardEarned = false; });
    // Starts the saved pile at zero, so the 210 found below can come only from the tap.
    engine::Prefs::SetInt("Briefcase", 0);
    ASSERT_TRUE(r.Tap(r.ui->InvestmentPanel.Get(), "InvestmentBtn"));
    r.Watch();
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 1u);
    EXPECT_FALSE(Shown(r.park->BriefcaseRwd));
    EXPECT_EQ(Sent("briefcase_rewarded"), 0);
    // The button fills the saved pile before it asks for the video, and an unearned reward does
    // not take that back. The pile just stays hidden.
    EXPECT_EQ(engine::Prefs::GetInt("Briefcase", 0), 210);
    EXPECT_FALSE(ads_test::OverlayUp(*r.ads));
}

TEST(RewardGrants, TheFirstInvestorRewardAndTheVipDuringOnboardingAreFreeAndLaterOnesNeedAVideo) {
    {
        // Replaces the fixture's 1, so the first investor reward is still open.
        Offers r([] { engine::Prefs::SetInt("FirstTimeInvestor", 0); });
        ASSERT_TRUE(r.Tap(r.ui->InvestorAmountPanel.Get(), "InvestorBtn"));
        EXPECT_TRUE(Shown(r.park->InvestorRwd));
        // Checked with no frame run after the tap: the free reward comes at once.
        EXPECT_EQ(Pile(r.park->InvestorRwd)->TotalMoneyAvailable, 1000);
        EXPECT_EQ(Sent("investor_reward_btn_onboarding"), 1);
        EXPECT_EQ(Sent("investor_rewarded_ad_shown"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("FirstTimeInvestor", 0), 1);
        // Time enough for a video to have started if the tap had asked for one.
        r.world.RunFor(4.0);
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u);
        ASSERT_TRUE(r.Tap(r.ui->InvestorAmountPanel.Get(), "InvestorBtn"));
        // The free grant has set FirstTimeInvestor to 1, so the same button now takes the paid
        // path and writes its code.
        EXPECT_EQ(r.ads->Option, 10);
        EXPECT_TRUE(ads_test::OverlayUp(*r.ads));
    }
    {
        // A step in the middle of the onboarding, which is what makes the VIP free here.
        Offers r([] { engine::Prefs::SetString("OnboardingStep", "GoToUnlockFirstActivityHalf"); });
        ASSERT_TRUE(r.Tap(r.ui->VipPanel.Get(), "VipBtn"));
        EXPECT_EQ(Vips(r.world), 1);
        EXPECT_EQ(Sent("vip_hire_btn_onboarding"), 1);
        EXPECT_EQ(Sent("vip_rewarded_ad_shown"), 1);
        // Once the VIP is hired his timer replaces the spot where he is offered.
        EXPECT_TRUE(Shown(r.park->VipTimer));
        EXPECT_FALSE(Shown(r.park->VipStandPoint));
    }
    {
        Offers r;
        ASSERT_TRUE(r.Tap(r.ui->VipPanel.Get(), "VipBtn"));
        EXPECT_EQ(r.ads->Option, 4);
        EXPECT_EQ(Sent("vip_rewarded_btn"), 1);
        // On the paid path nothing may appear at the tap. The visitor comes with the reward.
        EXPECT_EQ(Vips(r.world), 0);
        r.Watch();
        EXPECT_EQ(Vips(r.world), 1);
        EXPECT_EQ(Sent("vip_rewarded_ad_shown"), 2);  // the prefix's event and the grant's own
    }
}

TEST(RewardGrants, CloseButtonsOnlySendTheirCrossedEvent) {
    struct Case {
        const char* button;
        engine::Handle<engine::SceneObject> UIManager::*panel;
        const char* event;
    };
    const Case cases[] = {
        {"InvestmentCrossBtn", &UIManager::InvestmentPanel, "briefcase_rewarded_crossed"},
        {"InvestorCrossBtn", &UIManager::InvestorAmountPanel, "investor_reward_crossed"},
        {"HireManagerCrossBtn", &UIManager::ManagerPanel, "hiremanager_popup_crossed"},
        {"CheerleaderCrossBtn", &UIManager::CheerleaderPanel, "cheerleader_speedup_popup_crossed"},
        {"RideCrossBtn", &UIManager::RideBoardCanvas, "ridepowerup_popup_crossed"},
        {"VipCrossBtn", &UIManager::VipPanel, "vip_popup_crossed"},
        {"DeparturePanelCrossBtn", &UIManager::DeparturePanel, "boat_departure_crossed"},
    };
    // One park serves all the rows, because each event name is different and each panel is closed
    // again before the next opens.
    Offers r;
    for (const Case& c : cases) {
        ASSERT_TRUE(r.Tap((r.ui->*c.panel).Get(), c.button)) << c.button;
        EXPECT_EQ(Sent(c.event), 1) << c.button;
        EXPECT_FALSE(Shown(r.ui->*c.panel)) << c.button;
    }
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u);
    // The background behind the panels must go too, or it would stay over the park after the last
    // close.
    EXPECT_FALSE(Shown(r.ui->BgImage));
}

TEST(RewardGrants, MagnetGrantsAndEndsInAnyOrderLeaveTheZonesAtTheirExactSize) {
    Offers r;
    std::vector<engine::Vec3> sizes;
    for (const auto& hub : r.park->AllMoneyHubs) sizes.push_back(hub->size);
    ASSERT_FALSE(sizes.empty());
    // Two grants and two ends in a row: a zone of width 4 goes to 10, stays at 10, returns to 4
    // and stays at 4.
    r.park->EnableMangeticMechanics();
    r.park->EnableMangeticMechanics();
    EXPECT_EQ(r.park->AllMoneyHubs[0]->size.x, sizes[0].x + 6.0f);
    r.park->DisableMangeticMechanics();
    r.park->DisableMangeticMechanics();
    // Exact equality in every zone, so rounding left behind by widening and shrinking would be
    // caught.
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(r.park->AllMoneyHubs[i]->size, sizes[i]) << i;
}

TEST(RewardGrants, TheCottonCandyRestockAddsTenAndIsSavedWhenGranted) {
    Offers r([] {
        // The progress and the stock are saved before the boot, so the activity is loaded with
        // them. The assertion below guards the access to the first one.
        engine::Prefs::SetInt("UnlockedSegments", 3);
        engine::Prefs::SetInt("ActivityAvailableItems", 2);
    });
    ASSERT_FALSE(r.park->Activities.empty());
    RideManager* activity = r.park->Activities.front().Get();
    // The starting stock is read from the activity and not assumed, so a loaded stock of 2 ends at
    // 12.
    const int stock = activity->CurrentItemsForActivity;
    r.park->CottonCandyCanvas->SetEnabled(true);
    ASSERT_TRUE(r.Tap(nullptr, "Get10CandiesBtn"));
    EXPECT_EQ(r.ads->Option, 1);
    r.Watch();
    EXPECT_EQ(activity->CurrentItemsForActivity, stock + 10);
    // The new stock is in the preferences without a quit, so the reward would survive the app
    // being closed right after it.
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems", 0), stock + 10);
    EXPECT_FALSE(r.park->CottonCandyCanvas->IsEnabled());
    EXPECT_TRUE(r.park->HUD->IsEnabled());
}

TEST(RewardGrants, ACollectionStillRunningWhenTheRewardPilesWindowEndsIsNotCutAndThePileComesBackFull) {
    Offers r;
    PlayerDriver walk(r.world);
    // The character waits on the pile's spot, busy (as at a counter) until late in the window,
    // so that the collection outlasts the window.
    const PlayerDriver::Walk reach = walk.WalkTo(r.park->BriefcaseRwd->transform().Position(), 0.5f);
    ASSERT_TRUE(reach.reached) << reach.distance << " m left";
    ThirdPersonController* player = r.park->PlayerController.Get();
    player->isBusy = true;
    // The later checks are relative to this balance, so the money the park starts with does not
    // matter.
    const int money = engine::Prefs::GetInt("dollar", 0);
    ASSERT_TRUE(r.Tap(r.ui->InvestmentPanel.Get(), "InvestmentBtn"));
    ASSERT_TRUE(ads_test::RunUntil(r.world, [&] { return Shown(r.park->BriefcaseRwd); }, 10.0));
    // The window is measured from the first frame on which the pile is seen, in real time.
    const double shown = engine::Clock::ToSeconds(r.world.clock.realTicks);
    MoneyStockPile* pile = Pile(r.park->BriefcaseRwd);
    ASSERT_NE(pile, nullptr);
    // Half of the three second window passes with the character busy, so the collection starts
    // late and runs over the end.
    r.world.RunFor(1.5);
    player->isBusy = false;
    ASSERT_TRUE(ads_test::RunUntil(r.world, [&] { return pile->IsCollecting(); }, 1.0));
    bool cut = false;
    // Limited to five seconds, so a collection that never ends cannot hang the test.
    for (int frame = 0; frame < 60 * 5 && pile->IsCollecting(); ++frame) {
        r.world.Step();
        // Looked at after each frame and remembered, because a pile hidden for a moment and shown
        // again also counts as cut.
        cut = cut || !Shown(r.park->BriefcaseRwd);
    }
    EXPECT_GT(engine::Clock::ToSeconds(r.world.clock.realTicks) - shown, 3.0) << "the collection outlasted the window";
    EXPECT_FALSE(cut) << "the pile was hidden while its bills were being collected";
    // The hiding was put off while bills were moving. One more frame lets it happen.
    r.world.Step();
    EXPECT_FALSE(Shown(r.park->BriefcaseRwd));
    EXPECT_TRUE(Shown(r.park->BriefcaseObj));
    // The pile holds 210 bills of 5 dollars, so 1050 are added.
    EXPECT_EQ(engine::Prefs::GetInt("dollar", 0), money + 210 * 5);
    // The default of -1 tells a pile saved as empty from one that was not saved at all.
    EXPECT_EQ(engine::Prefs::GetInt("Briefcase", -1), 0);

    // The next briefcase reward shows a full pile again, collected by the character on it.
    ASSERT_TRUE(r.Tap(r.ui->InvestmentPanel.Get(), "InvestmentBtn"));
    ASSERT_TRUE(ads_test::RunUntil(r.world, [&] { return Shown(r.park->BriefcaseRwd); }, 10.0));
    // The character is free and already on the spot, so this time the collection starts at once
    // and four seconds are enough.
    r.world.RunFor(4.0);
    EXPECT_EQ(engine::Prefs::GetInt("dollar", 0), money + 2 * 210 * 5);
}

TEST(RewardGrants, WhereNoVideoCanBeShownAShipClaimIsGrantedAtOnceAndOtherwiseItNeedsOne) {
    for (bool smallDevice : {true, false}) {
        SCOPED_TRACE(smallDevice ? "small device" : "videos available");
        Offers r([&] {
            // Set before the boot, because the advertising manager has to start on a device with
            // little memory.
            if (smallDevice) engine::Platform().device.systemMemoryMB = 1024;
            engine::Prefs::SetInt("ShipUnlocked", 1);
        });
        r.ui->ShipRwdCanvas->SetActive(true);
        ASSERT_TRUE(r.Tap(r.ui->ShipRwdCanvas.Get(), "ShipClaimBtn"));
        // Before any waiting: the small device has its claim already, the other one must still
        // watch.
        EXPECT_EQ(engine::Prefs::GetInt("ShipClaim1", 0), smallDevice ? 1 : 0);
        r.Watch();
        EXPECT_EQ(engine::Prefs::GetInt("ShipClaim1", 0), 1);
        EXPECT_EQ(engine::Prefs::GetInt("SelectedShip", 0), 1);
        // The result is the same on both devices, and the number of videos is what tells them
        // apart.
        EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), smallDevice ? 0u : 1u);
    }
}

TEST(RewardGrants, TheVehicleOfferAtItsZoneAsksWithItsCodeAndTheRewardPutsTheCharacterInTheCar) {
    Offers r;
    DollarPickup* cash = r.park->m_dollarpickup.Get();
    ASSERT_NE(cash, nullptr);
    PlayerDriver walk(r.world);
    ASSERT_TRUE(walk.WalkInto(r.park->CarPoint.Get()).reached);
    // The offer opens for a character that stands in the zone, so the stick is let go and the
    // offer gets half a second.
    walk.Stand(0.5);
    ASSERT_TRUE(Shown(r.ui->RideBoardCanvas)) << "the car offer is open";
    // The walk has opened the panel, so there is none to pass.
    ASSERT_TRUE(r.Tap(nullptr, "RideBtn"));
    EXPECT_EQ(r.ads->Option, 9);
    r.Watch();
    EXPECT_TRUE(cash->haveCar);
    EXPECT_EQ(Sent("ride_powerup_rewarded_ad_shown"), 1);
    EXPECT_EQ(Sent("car_rewarded_shown"), 1);
    EXPECT_FALSE(Shown(r.ui->RideBoardCanvas));
}

TEST(RewardGrants, WithoutAnAdvertisingManagerPaidOffersOnlyClickFreeOnesStillGrantAndShipClaimsAreFree) {
    // The park is loaded directly and not through Offers, since that fixture boots the advertising
    // manager.
    engine::World world;
    park_test::SetPastTheTutorial();
    engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
    engine::Prefs::SetInt("FirstTimeInvestor", 0);
    engine::Prefs::SetInt("ShipUnlocked", 1);
    ParkManager* park = park_test::LoadPark(world);
    world.RunFor(1.0);
    ASSERT_FALSE(Advertising::Exists());
    // With nobody to show a video, these calls must return without a grant and without failing.
    park->ShowGetInvestmentRwdAd();
    park->ShowMagnetPowerUpRwdAd();
    park->ShowSpeedUpRwdAd();
    park->NextBtn();
    world.RunFor(8.0);
    EXPECT_FALSE(Shown(park->BriefcaseRwd));
    // The briefcase button has filled its saved pile all the same, as it does before an unwatched
    // video.
    EXPECT_EQ(engine::Prefs::GetInt("Briefcase", 0), 210);
    // FirstTimeInvestor is 0, so this is the free first reward, which never needed a video.
    park->ShowGetInvestorAmountRwdAd();
    EXPECT_TRUE(Shown(park->InvestorRwd));
    park->ShowShipClaimRwdAd();
    EXPECT_EQ(engine::Prefs::GetInt("ShipClaim1", 0), 1);
}

TEST(RewardGrants, TheLevelEndButtonSendsItsEventAndAsksForAnInterstitialOnlyPastTheTutorial) {
    for (int tutorial : {0, 1}) {
        // Declared before the fixture, so the capture is already running when the park boots.
        engine::LogCapture log;
        Offers r([&] {
            engine::Prefs::SetInt("LevelNo", 2);
        });
        // Changed after the boot, so the button has to read the setting when it is pressed.
        engine::Prefs::SetInt("Tutorial", tutorial);
        BoatSceneManager* boat = BoatSceneManager::instance.Get();
        ASSERT_NE(boat, nullptr);
        ASSERT_FALSE(boat->Levels.empty());
        // The event takes its name from the current level's object, so a level has to be chosen
        // first.
        boat->CurrentLevel = boat->Levels.front();
        r.park->NextBtn();
        EXPECT_EQ(Sent(boat->Levels.front()->gameObject()->name + "_boat_complete_nextbtn"), 1) << tutorial;
        // The event goes out in both rounds and the request in the second alone. LevelNo 2 appears
        // as boat_level3 in its name.
        EXPECT_EQ(log.Contains("interstitial requested: boat_level3"), tutorial == 1) << tutorial;
    }
}

TEST(RewardGrants, AFreeManagerSpotHiresAtOnceWithoutAVideo) {
    Offers r;
    UnlockManager* spot = nullptr;
    for (UnlockManager* s : r.world.FindAll<UnlockManager>())
        if (s->UnlockFree && s->gameObject()->activeInHierarchy()) spot = s;
    // The search keeps a spot that is both free and open, and without one there is nothing to walk
    // to.
    ASSERT_NE(spot, nullptr) << "a free manager spot is open";
    PlayerDriver walk(r.world);
    ASSERT_TRUE(walk.WalkInto(spot->gameObject()).reached);
    walk.Stand(0.5);
    ASSERT_TRUE(Shown(r.ui->ManagerPanel)) << "the hire offer is open";
    ASSERT_TRUE(r.Tap(nullptr, "HireManagerBtn"));
    // The code is written even on the free path, where no video follows. The hire is already saved
    // when the tap returns.
    EXPECT_EQ(r.ads->Option, 2);
    EXPECT_EQ(GameConstants::GetManagerUnlock(spot->saveKeyString), 1);
    EXPECT_EQ(Sent("user_hired_manager_for_counter1"), 1);
    // Time for a video to appear, had the free hire asked for one.
    r.world.RunFor(3.0);
    EXPECT_EQ(sdk::ServiceLog::Count("rewarded show"), 0u);
}

TEST(RewardGrants, TheSpeedUpDoublesTheVisitorsInTheParkAndItsEndSetsEveryoneToFive) {
    Offers r;
    // Makes sure that there are visitors whose speed can be compared.
    r.park->SpawnOutsideVisitors(5);
    r.world.Step();
    ASSERT_FALSE(r.park->TotalNPCListInPark.empty());
    std::vector<float> speeds;
    for (const auto& v : r.park->TotalNPCListInPark) speeds.push_back(v->mAiPath->maxSpeed);
    ASSERT_TRUE(r.Tap(r.ui->CheerleaderPanel.Get(), "CheerleaderBtn"));
    r.Watch();
    // Speeds and visitors are matched by position. One who has left in the meantime is skipped,
    // and those added later have no earlier speed to compare.
    for (size_t i = 0; i < speeds.size(); ++i)
        if (r.park->TotalNPCListInPark[i]) {
            EXPECT_EQ(r.park->TotalNPCListInPark[i]->mAiPath->maxSpeed, speeds[i] * 2.0f) << i;
        }
    // The timer's own length and a second more, so the end has been handled.
    r.world.RunFor(r.park->SpeedupTimer->countdownTime + 1.0);
    EXPECT_FALSE(r.park->SpeedupTimer->gameObject()->activeSelf());
    for (const auto& v : r.park->TotalNPCListInPark)
        if (v) {
            // The end sets a fixed 5 and does not halve: a visitor who had 3 before the speed-up
            // and 6 during it also gets 5.
            EXPECT_EQ(v->mAiPath->maxSpeed, 5.0f);
        }
}

TEST(RewardGrants, TheShipClaimCodesClaimTheNewestShipAndCloseThePanelAfterTheClaim) {
    struct Case {
        int code;
        // Whether the claim also starts the departure, seen by the loading canvas.
        bool departs;
    };
    for (const Case c : {Case{12, true}, Case{3, false}}) {
        SCOPED_TRACE(c.code);
        Offers r([] { engine::Prefs::SetInt("ShipUnlocked", 1); });
        // Opened only when the load has not done it already, so the shifting point is not enabled
        // twice.
        if (!r.park->SceneShiftingPoint->activeSelf()) r.park->EnableSceneShiftingPoint();
        r.world.RunFor(1.0);
        ShipUnlockingManager* ships = ShipUnlockingManager::instance.Get();
        ASSERT_NE(ships, nullptr);
        r.ui->ShowCanvas(ships->ClaimNewShipPanel.Get());
        // Code 3 needs the counter to be at 1 before the grant. Code 12 runs with the counter as
        // it was loaded.
        if (c.code == 3) ships->counter = 1;
        // The reward is handed in by its code, with no tap and no video, so both claims are
        // checked for their effect alone.
        EXPECT_TRUE(Advertising::GrantReward(c.code));
        EXPECT_EQ(engine::Prefs::GetInt("ShipClaim1", 0), 1);
        EXPECT_EQ(engine::Prefs::GetInt("SelectedShip", 0), 1);
        EXPECT_FALSE(Shown(ships->ClaimNewShipPanel));
        // Both codes claim the ship and close the panel, but only 12 goes on to load the next
        // scene.
        EXPECT_EQ(Shown(r.park->LoadingCanvas), c.departs);
    }
}
