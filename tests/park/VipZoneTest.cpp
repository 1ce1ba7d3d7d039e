// The VIP zone and its cool-down on the real park scene: the cool-down brings the zone and the
// moored ship back once the onboarding is over; the character's hold in the zone opens the VIP
// offer (not before, not after leaving); leaving closes it and keeps the hold time left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/core/ParkManager.h"
#include "park/interface/UIManager.h"
#include "park/interface/VipSpawner.h"
#include "park/interface/VipTimerManager.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

constexpr float kCooldownSeconds = 20.0f;

struct Park {
    engine::World world;
    ParkManager* park = nullptr;
    UIManager* ui = nullptr;
    VipSpawner* zone = nullptr;
    VipTimerManager* cooldown = nullptr;

    explicit Park(const char* onboardingStep = "OnboardingEnd") {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", onboardingStep);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        ui = UIManager::instance.Get();
        zone = park->VipStandPoint->GetComponent<VipSpawner>();
        cooldown = park->VipTimer->GetComponent<VipTimerManager>();
        world.Step();
        // The popup cycle is not what these tests look at.
        if (ui) ui->PopupBtns.clear();
    }

    [[nodiscard]] bool OfferOpen() const { return ui->VipPanel->activeInHierarchy(); }
    [[nodiscard]] engine::Vec3 ZoneCentre() const { return park->VipStandPoint->transform().Position(); }
    /// Past the launch cool-down: the zone is shown.
    void WaitForZone() { world.RunFor(kCooldownSeconds + 0.5); }
};

int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

// South of the zone, clear of its trigger.
const engine::Vec3 kOutside{-10.0f, 0.0f, -10.0f};

/// Walks from outside into the zone; returns the game time at which the zone saw the character.
double EnterZone(Park& p, const PlayerDriver& walk) {
    walk.WalkTo(kOutside);
    for (int i = 0; i < 600 && !p.zone->PlayerAvailable; ++i) {
        walk.PushToward(p.ZoneCentre());
        p.world.Step();
    }
    const double entered = engine::Time::time();
    walk.WalkTo(p.ZoneCentre(), 0.4f);
    return entered;
}

void RunUntil(engine::World& world, double gameTime) {
    while (engine::Time::time() < gameTime) world.Step();
}

TEST(VipZone, TheLaunchCoolDownBringsTheZoneAndTheMooredShipBack) {
    Park p;
    ASSERT_TRUE(p.zone && p.cooldown);
    EXPECT_FALSE(p.park->VipStandPoint->activeSelf());
    p.world.RunFor(kCooldownSeconds - 1.0);
    EXPECT_FALSE(p.park->VipStandPoint->activeSelf());
    EXPECT_TRUE(p.park->VipTimer->activeSelf());
    p.world.RunFor(1.5);
    EXPECT_TRUE(p.park->VipStandPoint->activeSelf());
    EXPECT_TRUE(p.cooldown->VIPShipModel->activeSelf());
    EXPECT_FALSE(p.park->VipBoatCutScene->activeSelf());
    EXPECT_FALSE(p.park->VipTimer->activeSelf());
    EXPECT_EQ(p.cooldown->timerText->text, "00:00");
}

TEST(VipZone, TheOfferOpensOnceAfterTheHoldAndLeavingClosesIt) {
    Park p;
    p.WaitForZone();
    const PlayerDriver walk(p.world);
    const int before = Sent("vip_popup");
    const double entered = EnterZone(p, walk);
    RunUntil(p.world, entered + p.zone->switchingTime - 0.3);
    EXPECT_FALSE(p.OfferOpen());
    EXPECT_GT(p.zone->progressBar->FillAmount(), 0.0f);
    RunUntil(p.world, entered + p.zone->switchingTime + 0.1);
    EXPECT_TRUE(p.OfferOpen());
    EXPECT_EQ(Sent("vip_popup"), before + 1);
    EXPECT_FLOAT_EQ(p.zone->progressBar->FillAmount(), 0.0f);

    // Staying on does not open it again; leaving closes it.
    p.world.RunFor(3.0 * p.zone->switchingTime);
    EXPECT_EQ(Sent("vip_popup"), before + 1);
    walk.WalkTo(kOutside);
    EXPECT_FALSE(p.OfferOpen());
    EXPECT_FALSE(p.zone->PlayerAvailable);
}

TEST(VipZone, LeavingEarlyKeepsTheHoldTimeLeftForTheNextVisit) {
    Park p;
    p.WaitForZone();
    const PlayerDriver walk(p.world);
    const double entered = EnterZone(p, walk);
    RunUntil(p.world, entered + p.zone->switchingTime * 0.5);
    walk.WalkTo(kOutside);
    ASSERT_FALSE(p.OfferOpen());
    EXPECT_FLOAT_EQ(p.zone->progressBar->FillAmount(), 0.0f);
    const float left = p.zone->switchingTimeTemp;
    ASSERT_GT(left, 0.0f);
    ASSERT_LT(left, p.zone->switchingTime);

    // Back in: the image shows the time left and the offer opens when it runs out.
    walk.WalkTo(kOutside);
    for (int i = 0; i < 600 && !p.zone->PlayerAvailable; ++i) {
        walk.PushToward(p.ZoneCentre());
        p.world.Step();
    }
    const double back = engine::Time::time();
    EXPECT_NEAR(p.zone->progressBar->FillAmount(), left / p.zone->switchingTime, 0.05f);
    walk.WalkTo(p.ZoneCentre(), 0.4f);
    RunUntil(p.world, back + left - 0.2);
    EXPECT_FALSE(p.OfferOpen());
    RunUntil(p.world, back + left + 0.1);
    EXPECT_TRUE(p.OfferOpen());
}

TEST(VipZone, WithoutAProgressImageTheOfferStillOpensAndLeavingIsSafe) {
    Park p;
    p.zone->progressBar = nullptr;
    p.WaitForZone();
    const PlayerDriver walk(p.world);
    const double entered = EnterZone(p, walk);
    RunUntil(p.world, entered + p.zone->switchingTime + 0.1);
    EXPECT_TRUE(p.OfferOpen());
    walk.WalkTo(kOutside);
    EXPECT_FALSE(p.OfferOpen());
    // Hidden under the character: nothing to reset on the missing image either.
    EnterZone(p, walk);
    p.park->VipStandPoint->SetActive(false);
    EXPECT_FALSE(p.zone->PlayerAvailable);
    EXPECT_FALSE(p.zone->once);
}

TEST(VipCoolDown, WaitsForTheOnboardingsEndAndForTheZoneToBeHidden) {
    Park p("GoToMainMoneyHub");
    engine::SceneObject* timerLabel = p.ui->VipPaneltimerText.Get();
    timerLabel->SetActive(false);
    p.park->VipTimer->SetActive(false);
    p.park->VipTimer->SetActive(true);
    EXPECT_FALSE(timerLabel->activeSelf());
    p.world.RunFor(kCooldownSeconds + 2.0);
    EXPECT_FLOAT_EQ(p.cooldown->tempcountdownTime, p.cooldown->countdownTime);
    EXPECT_FALSE(p.park->VipStandPoint->activeSelf());

    // Over: it counts, but not while the zone is shown.
    engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
    p.park->VipStandPoint->SetActive(true);
    p.world.RunFor(5.0);
    EXPECT_FLOAT_EQ(p.cooldown->tempcountdownTime, p.cooldown->countdownTime);
    p.park->VipStandPoint->SetActive(false);
    p.world.RunFor(10.5);
    EXPECT_EQ(p.cooldown->timerText->text, "00:09");
    p.world.RunFor(10.0);
    EXPECT_TRUE(p.park->VipStandPoint->activeSelf());
    EXPECT_FALSE(p.park->VipTimer->activeSelf());
}

TEST(VipCoolDown, SwitchedOnAfterTheOnboardingShowsThePanelsTimerText) {
    Park p;
    engine::SceneObject* timerLabel = p.ui->VipPaneltimerText.Get();
    timerLabel->SetActive(false);
    p.park->VipTimer->SetActive(false);
    p.park->VipTimer->SetActive(true);
    EXPECT_TRUE(timerLabel->activeSelf());
    EXPECT_TRUE(p.cooldown->timerIsRunning);
    EXPECT_FLOAT_EQ(p.cooldown->tempcountdownTime, p.cooldown->countdownTime);
}

}  // namespace
