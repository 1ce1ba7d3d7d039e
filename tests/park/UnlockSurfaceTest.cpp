// Unlock surfaces on the real park scene: the character pays by standing on a surface, the
// money and the remaining price move together, the segment is built at zero and everything
// bought comes back on a relaunch.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/unlocks/Bridge.h"
#include "park/money/DollarPickup.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/unlocks/UnlockLand.h"
#include "park/money/MoneyLabel.h"
#include "park/interface/UIManager.h"
#include "support/PlayerDriver.h"
#include "support/ParkLaunch.h"

namespace {

// One world with the park scene loaded and settled. The tests hold raw pointers into that scene,
// so the launch has to outlive each surface, camera or driver taken from it.
struct ParkLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    // Order matters here. The common saved values come first and prepare runs after them, so a
    // test can override them, and the scene loads last because it reads its saved state while
    // starting. The half second that follows is enough for a surface already paid off to build,
    // which the zero-price test relies on.
    explicit ParkLaunch(const std::function<void()>& prepare) {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        if (prepare) prepare();
        park = park_test::LoadPark(world);
        world.RunFor(0.5);
        // The popup cycle is not what these tests look at.
        if (UIManager* ui = UIManager::instance.Get()) ui->PopupBtns.clear();
    }
    // The index is not range checked, so pass a segment number the scene has. Surfaces and
    // segments share the same numbering.
    UnlockLand* Surface(int segment) const { return park->PurchasableSegments[static_cast<size_t>(segment)].Get(); }
    engine::SceneObject* Segment(int segment) const {
        return park->UnlockableSegments[static_cast<size_t>(segment)].Get();
    }
};

// Segments of the park in purchase order, as laid out: 2 the carousel (1000), 3 a bridge (1800),
// 5 a land (4000).
constexpr int kCarousel = 2;
constexpr int kNorthBridge = 3;
constexpr int kEastGarden = 5;

// Puts the character a few metres beside `surface` and walks it onto the surface with the stick.
bool WalkOnto(const PlayerDriver& driver, const engine::Behaviour* surface, float metres = 4.0f) {
    // The character is placed beside the surface and then walked in, so it enters by moving, as in
    // play.
    const engine::Vec3 at = surface->transform()->Position();
    driver.Player()->transform()->SetPosition(at + engine::Vec3{metres, 0.0f, 0.0f});
    // Two frames pass between the jump and the walk, so the walk starts from a position the world
    // has already stepped with.
    driver.Frames(2);
    return driver.WalkInto(surface->gameObject()).reached;
}

// Walks the character off `surface` to a few metres beside it.
bool WalkOff(const PlayerDriver& driver, const engine::Behaviour* surface, float metres = 4.0f) {
    // The end point is the spot WalkOnto starts from, so a test can go off and on again along the
    // same line.
    return driver.WalkTo(surface->transform()->Position() + engine::Vec3{metres, 0.0f, 0.0f}).reached;
}

// The default of -1 tells a key that was never written from a price saved as 0 after the last
// payment.
float SavedPrice(const UnlockLand* surface) { return engine::Prefs::GetFloat(surface->saveKeyLand, -1.0f); }

}  // namespace

TEST(UnlockSurfaces, StandingOnTheSurfacePaysItOffKeepingMoneyAndPriceInBalanceThenBuildsTheSegment) {
    ParkLaunch launch([] {
        // Segments count from zero, so the number unlocked is also the index of the one on sale: 2
        // puts the carousel up for purchase.
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        engine::Prefs::SetInt("dollar", 1500);
    });
    UnlockLand* surface = launch.Surface(kCarousel);
    ASSERT_TRUE(surface->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(surface->LandRemainPrice, 1000.0f);
    EXPECT_EQ(surface->dollarAmount->text, "1000");

    PlayerDriver driver(launch.world);
    ASSERT_TRUE(WalkOnto(driver, surface));
    bool balanced = true;
    bool labelFollows = true;
    float lastPrice = surface->LandRemainPrice;
    int priceSteps = 0;
    // The loop ends when the saved segment count moves on. The limit of 1200 frames keeps a
    // surface that fails to build from hanging the test, and the checks below then report it.
    for (int frame = 0; frame < 60 * 20 && engine::Prefs::GetInt("UnlockedSegments", 0) == kCarousel; ++frame) {
        launch.world.Step();
        // Each tick takes the same amount from both sides, so 1500 - 1000 = 500 holds throughout:
        // after a tick of 75 it is 1425 - 925. Checking every frame also catches money and price
        // changing in different frames.
        if (GameConstants::GetMoney() - static_cast<int>(surface->LandRemainPrice) != 500) balanced = false;
        if (surface->LandRemainPrice != lastPrice) {
            ++priceSteps;
            lastPrice = surface->LandRemainPrice;
            // The saved value and the label are compared in the very frame the price moved, so a
            // save put off until the end of the payment would fail.
            if (SavedPrice(surface) != lastPrice) balanced = false;
            if (surface->dollarAmount->text != FormatMoneyLabel(static_cast<int>(lastPrice), false)) labelFollows = false;
        }
    }
    EXPECT_TRUE(balanced);
    EXPECT_TRUE(labelFollows);
    // By the tick table further down, 1000 drops to 925 in one tick and then goes down by fives.
    // This counts frames in which the price moved, so ticks sharing a frame count once.
    EXPECT_GT(priceSteps, 5);  // paid tick by tick
    EXPECT_EQ(GameConstants::GetMoney(), 500);
    EXPECT_EQ(SavedPrice(surface), 0.0f);
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedSegments", 0), kCarousel + 1);
    EXPECT_EQ(launch.park->CurrentSegment, kCarousel + 1);
    EXPECT_TRUE(launch.Surface(kNorthBridge)->gameObject()->activeInHierarchy());
    EXPECT_FALSE(surface->gameObject()->activeInHierarchy());

    // The showcase: controls off at once, the next segment's camera inside its window, then back.
    engine::SceneObject* bridgeCamera = launch.Segment(kNorthBridge)->GetComponent<Bridge>()->Camera.Get();
    EXPECT_EQ(launch.park->LandUnlockingCamera.Get(), bridgeCamera);
    // No frame has run since the loop ended, so this holds only if the controls go off in the same
    // step as the build.
    EXPECT_FALSE(launch.park->HUD->IsEnabled());
    EXPECT_FALSE(launch.park->JoystickCanvas->IsEnabled());
    launch.world.RunFor(2.5);
    EXPECT_TRUE(bridgeCamera->activeSelf());
    EXPECT_FALSE(launch.park->PlayerCamera->activeSelf());
    // Now 7.5 seconds after the build, by which time the player's camera and both canvases must be
    // back.
    launch.world.RunFor(5.0);
    EXPECT_FALSE(bridgeCamera->activeSelf());
    EXPECT_TRUE(launch.park->PlayerCamera->activeSelf());
    EXPECT_TRUE(launch.park->HUD->IsEnabled());
    EXPECT_TRUE(launch.park->JoystickCanvas->IsEnabled());
}

TEST(UnlockSurfaces, TheLastBillPaysOffTheLastFiveDollarsHidesItsBillAndTheNextTickStops) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        engine::Prefs::SetInt("dollar", 5);
    });
    UnlockLand* surface = launch.Surface(kCarousel);
    DollarPickup* cash = launch.park->m_dollarpickup.Get();
    // With 5 dollars the pocket bill has to be showing first, or finding it hidden later would
    // prove nothing.
    ASSERT_TRUE(cash->Pocket.front()->activeSelf());
    PlayerDriver driver(launch.world);
    ASSERT_TRUE(WalkOnto(driver, surface));
    // Two seconds outlast the wait of about a second before the first payment and leave time for a
    // following tick to find no money.
    driver.Stand(2.0);
    EXPECT_EQ(GameConstants::GetMoney(), 0);
    EXPECT_FLOAT_EQ(surface->LandRemainPrice, 995.0f);
    EXPECT_FALSE(cash->Pocket.front()->activeSelf());
    EXPECT_FALSE(cash->IsInvoking("UnlockSurface"));
    EXPECT_TRUE(cash->isTrigger);  // until the character leaves
    ASSERT_TRUE(WalkOff(driver, surface));
    EXPECT_FALSE(cash->isTrigger);
}

// All amounts are whole dollars, and in each row money and price fall by the same number.
struct TickCase {
    int money;
    int remaining;
    int moneyAfter;
    int remainingAfter;
};

// Calling ReceiveMoneyFromPlayer directly makes one call one tick, with no character or timer
// involved.
TEST(UnlockSurfaces, OneTickTakesTheSameWholeDollarsFromMoneyAndPriceAndAlwaysMakesProgress) {
    const TickCase cases[] = {
        {380, 100000, 305, 99925},      // 15 bills for a four- to nine-digit price
        {375, 100000, 370, 99995},      // below 376 dollars one bill at a time
        {400, 1000, 325, 925},          //
        {400, 995, 395, 990},           // a three-digit price, one bill
        {5000, 1000000000, 4995, 999999995},  // ten digits: one bill, and still progress
        {5, 100, 0, 95},                //
        {3, 100, 0, 97},                // never more than the money
        {400, 0, 400, 0},               // paid: nothing taken
    };
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kCarousel); });
    UnlockLand* surface = launch.Surface(kCarousel);
    for (const TickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " on " << c.remaining);
        GameConstants::SetMoney(c.money);
        // Money and price are both set afresh for each row, so one launch serves the whole table.
        surface->LandRemainPrice = static_cast<float>(c.remaining);
        surface->ReceiveMoneyFromPlayer();
        EXPECT_EQ(GameConstants::GetMoney(), c.moneyAfter);
        // The expected price goes through float as well. Near a billion floats lie 64 apart, so
        // 999999995 becomes 1000000000 on both sides of the comparison.
        EXPECT_EQ(static_cast<int64_t>(surface->LandRemainPrice), static_cast<int64_t>(static_cast<float>(c.remainingAfter)));
        // The row that is already paid takes nothing, so its label is left out of the check.
        if (c.remaining != c.remainingAfter) {
            EXPECT_EQ(surface->dollarAmount->text, FormatMoneyLabel(c.remainingAfter, false));
        }
    }

    // Past the float's whole-number range every tick still counts: 20 ticks, 100 dollars.
    GameConstants::SetMoney(300);
    surface->LandRemainPrice = 1e9f;
    for (int i = 0; i < 20; ++i) surface->ReceiveMoneyFromPlayer();
    EXPECT_EQ(GameConstants::GetMoney(), 200);
    // Taking 5 from a float of 1e9 rounds straight back to 1e9, so plain float subtraction would
    // leave the price stuck while the money went down.
    EXPECT_LT(surface->LandRemainPrice, 1e9f);
    // The exact result is 1e9 - 100 = 999999900, which a float cannot hold. The tolerance of 64 is
    // one float step at this size.
    EXPECT_NEAR(surface->LandRemainPrice, 999999900.0f, 64.0f);
    launch.world.RunFor(1.0);
    EXPECT_EQ(launch.park->CurrentSegment, kCarousel);  // a price set from outside built nothing
}

TEST(UnlockSurfaces, APriceSavedAsZeroOrLessBuildsAtOnceAfterAKillBeforeTheBuild) {
    // The value 2 belongs here because prices are rounded to the nearest five, which makes it 0.
    for (float saved : {0.0f, -20.0f, 2.0f}) {
        SCOPED_TRACE(saved);
        ParkLaunch launch([saved] {
            engine::Prefs::SetInt("UnlockedSegments", kCarousel);
            engine::Prefs::SetInt("dollar", 50);
            engine::Prefs::SetFloat("CarouselRemainingPrice", saved);
        });
        EXPECT_EQ(engine::Prefs::GetInt("UnlockedSegments", 0), kCarousel + 1);
        EXPECT_TRUE(launch.Surface(kNorthBridge)->gameObject()->activeInHierarchy());
        EXPECT_FALSE(launch.Surface(kCarousel)->gameObject()->activeInHierarchy());
        // The build is free at this point: even the negative price neither charges nor refunds
        // anything.
        EXPECT_EQ(GameConstants::GetMoney(), 50);
    }
}

TEST(UnlockSurfaces, SavedPricesAreRoundedToWholeBillsAndLoadedBeforeTheSurfaceIsFirstShown) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        // Rounding goes to the nearest multiple of 5: 992.4 / 5 = 198.48 gives 198 and 990, while
        // 1203 / 5 = 240.6 gives 241 and 1205.
        engine::Prefs::SetFloat("CarouselRemainingPrice", 992.4f);
        engine::Prefs::SetFloat("NorthBridgeRemainingPrice", 1203.0f);
    });
    EXPECT_FLOAT_EQ(launch.Surface(kCarousel)->LandRemainPrice, 990.0f);
    EXPECT_EQ(launch.Surface(kCarousel)->dollarAmount->text, "990");
    // Not on sale yet, hidden, never started: its price is the saved one all the same.
    EXPECT_FALSE(launch.Surface(kNorthBridge)->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(launch.Surface(kNorthBridge)->LandRemainPrice, 1205.0f);
    // Nothing was saved for this one, so it keeps the price laid out in the scene.
    EXPECT_FLOAT_EQ(launch.Surface(kEastGarden)->LandRemainPrice, 4000.0f);
}

TEST(UnlockSurfaces, LeavingWithinTheFirstSecondPaysNothingAndLeavingLaterKeepsTheSavedRemainder) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        engine::Prefs::SetInt("dollar", 5000);
    });
    UnlockLand* surface = launch.Surface(kCarousel);
    PlayerDriver driver(launch.world);
    driver.Player()->transform()->SetPosition(surface->transform()->Position());
    driver.Stand(0.5);
    ASSERT_TRUE(WalkOff(driver, surface));
    // Waiting off the surface would expose a first payment that was still pending when the
    // character left.
    driver.Stand(2.0);
    EXPECT_EQ(GameConstants::GetMoney(), 5000);
    EXPECT_FLOAT_EQ(surface->LandRemainPrice, 1000.0f);

    ASSERT_TRUE(WalkOnto(driver, surface));
    // Just past the first second, so payment has begun but is far from finished. The walk adds to
    // the time, hence the range checks instead of an exact amount.
    driver.Stand(1.1);
    ASSERT_TRUE(WalkOff(driver, surface));
    const int money = GameConstants::GetMoney();
    const float remaining = surface->LandRemainPrice;
    EXPECT_LT(remaining, 1000.0f);
    EXPECT_GT(remaining, 0.0f);
    driver.Stand(2.0);
    EXPECT_EQ(GameConstants::GetMoney(), money);
    EXPECT_FLOAT_EQ(surface->LandRemainPrice, remaining);
    EXPECT_FLOAT_EQ(SavedPrice(surface), remaining);
    // The starting difference, 5000 - 1000 = 4000, survives an interrupted payment.
    EXPECT_EQ(money - static_cast<int>(remaining), 4000);
}
