// Queue surfaces, manager spots and the park's segments on the real park scene: builds,
// restores on a relaunch, a finished park and the affordability pan.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/Scenes.h"
#include "engine/Particles.h"
#include "engine/Prefs.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "park/unlocks/Bridge.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/core/GameConstants.h"
#include "park/unlocks/Land.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/counters/TicketCounter.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockLand.h"
#include "park/unlocks/UnlockManager.h"
#include "park/unlocks/UnlockQueue.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"
#include "support/PlayerDriver.h"
#include "support/ParkLaunch.h"

namespace {

// Loads the real park scene under gtest and checks what is shown, saved and counted after
// launches, purchases, hires and camera pans. A test's callback writes the preferences after the
// tutorial defaults and before the scene loads, so its values win and the park restores from them.
// Load then plays half a second, which lets start-up results be checked as soon as the constructor
// returns. Calling Load again plays a relaunch over the same preferences, after which pointers
// into the earlier scene must be looked up anew. From there tests advance time themselves or walk
// the player with PlayerDriver.
struct ParkLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    explicit ParkLaunch(const std::function<void()>& prepare, bool withAds = false) {
        // Must happen before the scene loads. The test that counts analytics events is the one
        // that asks for it.
        if (withAds) park_test::KeepAdvertisingManager(world);
        park_test::SetPastTheTutorial();
        engine::Prefs::SetString("OnboardingStep", "OnboardingEnd");
        if (prepare) prepare();
        Load();
    }
    // A relaunch: the same store, the scene built afresh.
    void Load() {
        park = park_test::LoadPark(world);
        world.RunFor(0.5);
        if (UIManager* ui = UIManager::instance.Get()) ui->PopupBtns.clear();
    }
    // The index is not checked here, so callers keep it between 0 and kSegments - 1.
    UnlockLand* Surface(int segment) const { return park->PurchasableSegments[static_cast<size_t>(segment)].Get(); }
    engine::SceneObject* Segment(int segment) const {
        return park->UnlockableSegments[static_cast<size_t>(segment)].Get();
    }
    DirectionArrow* Arrow() const { return park->PlayerController->mDirectionArrow.Get(); }
    // The queue surface saved under `priceKey`, shown or not.
    UnlockQueue* Queue(const std::string& priceKey) const {
        // Hidden surfaces are searched too (the `true` argument), since a queue that is paid for
        // or not yet on offer is inactive. The gate is searched before the segments and the first
        // match wins; an unknown key gives null, so tests assert on the result before relying on
        // it.
        for (const auto& segmentOrGate : {std::string("EntryGate"), std::string("Segments")})
            if (engine::SceneObject* root = world.Find(segmentOrGate))
                for (UnlockQueue* q : root->GetComponentsInChildren<UnlockQueue>(true))
                    if (q->saveKeyQueueName == priceKey) return q;
        return nullptr;
    }
    // Takes the bare spot name, while the saved flag puts "ManagerUnlock" in front of it: the spot
    // "MainCounter1" is saved as "ManagerUnlockMainCounter1". Hidden spots are found as well,
    // which matters once a hire has hidden the spot.
    UnlockManager* Spot(const std::string& name) const {
        for (const char* rootName : {"EntryGate", "Segments"})
            if (engine::SceneObject* root = world.Find(rootName))
                for (UnlockManager* m : root->GetComponentsInChildren<UnlockManager>(true))
                    if (m->saveKeyString == name) return m;
        return nullptr;
    }
};

// These are indices into the park's segment lists, and also values for the saved
// "UnlockedSegments". Saving 3 means segments 0, 1 and 2 are bought and segment 3, the north
// bridge, is on sale.
constexpr int kCarousel = 2;
constexpr int kNorthBridge = 3;
constexpr int kEastGarden = 5;
constexpr int kDropTower = 11;
// One past the last index, so as a saved value it means that everything is bought.
constexpr int kSegments = 12;
// The number of entries a full park has in AvailableRidesInPark. It is less than kSegments because
// segments such as the bridge and the garden add no ride.
constexpr int kRideSegments = 8;

// Null counts as not shown, and so does an object under an inactive parent. An EXPECT_FALSE on
// this therefore passes for a missing object too, which is why tests assert that a pointer is set
// where that difference matters.
bool Shown(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }
bool Shown(const engine::Handle<engine::SceneObject>& o) { return Shown(o.Get()); }

// Counts exact names, so a test can tell an event sent once from one sent twice or not at all.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

bool Contains(const std::vector<engine::Handle<TicketCounter>>& list, const engine::Handle<TicketCounter>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// A counter without a box collider reads the same as one whose collider is switched off.
bool ZoneOn(const TicketCounter* counter) {
    const auto* zone = counter->GetComponent<engine::BoxCollider>();
    return zone != nullptr && zone->IsEnabled();
}
}  // namespace

TEST(ParkSegments, AFinishedParkOrASavedIndexPastTheEndRestoresEverySegmentWithNothingOnSale) {
    // Saved values 12 and 42 must give the same park. Segment indices end at 11, so a restore that
    // followed 42 literally would run beyond the lists.
    for (int saved : {kSegments, kSegments + 30}) {
        SCOPED_TRACE(saved);
        ParkLaunch launch([saved] { engine::Prefs::SetInt("UnlockedSegments", saved); });
        EXPECT_EQ(static_cast<int>(launch.park->AvailableRidesInPark.size()), kRideSegments);
        for (int s = 0; s < kSegments; ++s) EXPECT_FALSE(Shown(launch.Surface(s)->gameObject())) << s;
        EXPECT_FALSE(Shown(launch.Arrow()->arrow));
        const Bridge* bridge = launch.Segment(kNorthBridge)->GetComponent<Bridge>();
        EXPECT_TRUE(Shown(bridge->BridgeTransform));
        EXPECT_FALSE(Shown(bridge->Door));
        EXPECT_FALSE(Shown(bridge->Collider));
        // The material is swapped along with the barriers, so a restored bridge must look bought
        // as well as be open.
        EXPECT_EQ(bridge->meshRenderer->materials.front(), bridge->unlockedMaterial);
        const Land* land = launch.Segment(kEastGarden)->GetComponent<Land>();
        EXPECT_TRUE(Shown(land->LandTransform));
        for (const auto& fence : land->BlockingCollider) EXPECT_FALSE(Shown(fence));
        // The pan finds no surface to show.
        launch.park->CameraPanTowardsBuyableUnlockSegment();
        // With nothing on sale the call must return without switching cameras; otherwise the view
        // would leave the player with no surface to go to.
        EXPECT_TRUE(Shown(launch.park->PlayerCamera));
    }
}

// Each block has its own launch, so the first world is gone before the second is built. A bridge
// and a piece of land differ while on sale: the bridge stays visible behind its door, but the land
// is hidden and only its fences show.
TEST(ParkSegments, TheSegmentOnSaleShowsItsSurfaceAndBarriersAndTheArrowAimsAtItHidden) {
    {
        ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kNorthBridge); });
        const Bridge* bridge = launch.Segment(kNorthBridge)->GetComponent<Bridge>();
        EXPECT_TRUE(Shown(bridge->UnlockSurface));
        EXPECT_TRUE(Shown(bridge->Door));
        EXPECT_TRUE(Shown(bridge->Collider));
        EXPECT_TRUE(Shown(bridge->BridgeTransform));  // for sale, the bridge stays in view
        EXPECT_EQ(bridge->meshRenderer->materials.front(), bridge->lockedMaterial);
        EXPECT_EQ(launch.Arrow()->target.Get(), bridge->UnlockSurface.Get());
        // Index 3 is on sale, so the three segments before it, 0 to 2, have each been restored as
        // available.
        EXPECT_EQ(static_cast<int>(launch.park->AvailableRidesInPark.size()), 3);
    }
    {
        ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kEastGarden); });
        const Land* land = launch.Segment(kEastGarden)->GetComponent<Land>();
        EXPECT_TRUE(Shown(land->UnlockSurface));
        EXPECT_FALSE(Shown(land->LandTransform));
        for (const auto& fence : land->BlockingCollider) EXPECT_TRUE(Shown(fence));
        EXPECT_EQ(launch.Arrow()->target.Get(), land->UnlockSurface.Get());
    }
}

TEST(ParkSegments, PayingTheLastSurfaceFinishesTheParkWithoutAShowcaseAndThePanAfterItDoesNothing) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kDropTower);
        engine::Prefs::SetInt("dollar", 100000);
        // A remaining price of zero on the last segment stands for a payment completed just before
        // the app closed. The surface finishes the purchase during the half second of the launch,
        // so the saved index has gone from 11 to 12 by the first check.
        engine::Prefs::SetFloat("DropTowerRemainingPrice", 0.0f);
    });
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedSegments", 0), kSegments);
    EXPECT_FALSE(Shown(launch.Arrow()->arrow));
    EXPECT_TRUE(launch.park->HUD->IsEnabled());  // no showcase
    // Long enough for an affordability pan to have begun, as the 1800 dollar case of the pan test
    // shows. With 100000 dollars in hand, money is not what holds it back here.
    launch.world.RunFor(3.0);
    EXPECT_TRUE(Shown(launch.park->PlayerCamera));
    EXPECT_EQ(static_cast<int>(launch.park->AvailableRidesInPark.size()), kRideSegments);
}

TEST(ParkSegments, AnAffordableSurfacePansTheCameraToItAndBackOneDollarShortDoesNot) {
    struct Case {
        int money;
        bool pans;
    };
    // The two balances lie on either side of the bridge's price: 1800 is enough and 1795 is not.
    for (const Case c : {Case{1800, true}, Case{1795, false}}) {
        SCOPED_TRACE(c.money);
        ParkLaunch launch([c] {
            engine::Prefs::SetInt("UnlockedSegments", kNorthBridge);
            engine::Prefs::SetInt("dollar", c.money);
        });
        UnlockLand* surface = launch.Surface(kNorthBridge);
        launch.world.RunFor(3.0);  // the check started by the first money refresh has run
        EXPECT_EQ(Shown(surface->camera), c.pans);
        // While the pan runs, the player's camera and the HUD are both off, so these two are the
        // exact opposite of the surface's camera.
        EXPECT_EQ(Shown(launch.park->PlayerCamera), !c.pans);
        EXPECT_EQ(launch.park->HUD->IsEnabled(), !c.pans);
        if (!c.pans) {
            // The check's guard has to be released even when it ends without a pan, not just when
            // one has been played.
            EXPECT_FALSE(launch.park->isOnceCheckForCameraPan);
            continue;
        }
        EXPECT_TRUE(Shown(surface->pointingArrow));
        // By now the pan is over and the view is back with the player, but the surface's pointing
        // arrow stays on to mark what can be bought.
        launch.world.RunFor(4.5);
        EXPECT_FALSE(Shown(surface->camera));
        EXPECT_TRUE(Shown(surface->pointingArrow));
        EXPECT_TRUE(Shown(launch.park->PlayerCamera));
        EXPECT_TRUE(launch.park->HUD->IsEnabled());
        EXPECT_FALSE(launch.park->isOnce);
        EXPECT_FALSE(launch.park->isOnceCheckForCameraPan);
    }
}

TEST(ParkSegments, ABusyCharacterGetsNoPanAndBothGuardsAreCleared) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kNorthBridge);
        engine::Prefs::SetInt("dollar", 5000);
    });
    // 5000 dollars covers the bridge, so this launch plays a pan of its own. It must be finished
    // first, or the surface's camera could still be on from that pan.
    launch.world.RunFor(8.0);  // let the launch pan end
    launch.park->PlayerController->isBusy = true;
    // Both guards are set by hand so that the checks below prove this call cleared them, rather
    // than that they were never set.
    launch.park->isOnce = true;
    launch.park->isOnceCheckForCameraPan = true;
    launch.park->CameraPanTowardsBuyableUnlockSegment();
    EXPECT_FALSE(Shown(launch.Surface(kNorthBridge)->camera));
    EXPECT_FALSE(launch.park->isOnce);
    EXPECT_FALSE(launch.park->isOnceCheckForCameraPan);
}

TEST(QueueSurfaces, PayingAGateQueueAddsItsCounterShowsTheNextQueueAndSpotAndARelaunchRestoresTheChain) {
    ParkLaunch launch([] { engine::Prefs::SetInt("dollar", 5000); engine::Prefs::SetInt("UnlockedSegments", 3); });
    UnlockQueue* first = launch.Queue("MainGateQueue1RemainingPrice");
    UnlockQueue* second = launch.Queue("MainGateQueue2RemainingPrice");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Shown(first->gameObject()));
    EXPECT_FALSE(Shown(second->gameObject()));
    // Taken before any payment, as the base for both later counts: one more after the purchase,
    // two more after the relaunch.
    const size_t gates = launch.park->EntryTicketCounters.size();

    PlayerDriver driver(launch.world);
    // The player starts four units away and walks in, so the payment begins from a real entry into
    // the surface's zone.
    driver.Player()->transform()->SetPosition(first->transform()->Position() + engine::Vec3{0.0f, 0.0f, 4.0f});
    driver.Frames(2);
    ASSERT_TRUE(driver.WalkInto(first->gameObject()).reached);
    // The loop ends when the purchase flag is saved; 1200 steps is only a limit so that a payment
    // that stalls fails instead of hanging.
    for (int frame = 0; frame < 60 * 20 && engine::Prefs::GetInt("MainGateQueue1", 0) == 0; ++frame) {
        launch.world.Step();
        // Money in hand minus the price left stays at 4400 on each step: 5000 - 600 at the start,
        // 4400 - 0 at the end. Each dollar taken from the player must come off the price in the
        // same step.
        ASSERT_EQ(GameConstants::GetMoney() - first->QueueRemainPrice, 5000 - 600);
        // The saved price follows the live one step by step, so a kill halfway loses no payment.
        // The default of 600 covers the steps before the first save.
        ASSERT_EQ(engine::Prefs::GetInt("MainGateQueue1RemainingPrice", 600), first->QueueRemainPrice);
    }
    EXPECT_EQ(engine::Prefs::GetInt("MainGateQueue1", 0), 1);
    EXPECT_EQ(GameConstants::GetMoney(), 4400);
    EXPECT_EQ(launch.park->EntryTicketCounters.size(), gates + 1);
    EXPECT_TRUE(Contains(launch.park->EntryTicketCounters, first->CurrentTicketCounter));
    EXPECT_TRUE(Shown(first->UnlockQueueObject));
    EXPECT_TRUE(Shown(second->gameObject()));
    EXPECT_TRUE(Shown(first->UnlockManagerSpot));
    EXPECT_FALSE(Shown(first->gameObject()));

    // Writing the flag directly stands in for a second purchase without walking through it, so no
    // money is spent and the balance below must still be 4400.
    engine::Prefs::SetInt("MainGateQueue2", 1);  // bought too, in a later run
    launch.Load();
    // The earlier pointers belong to the scene that Load replaced.
    first = launch.Queue("MainGateQueue1RemainingPrice");
    second = launch.Queue("MainGateQueue2RemainingPrice");
    // Two more than the untouched gate had, so the restore adds each bought counter exactly once.
    EXPECT_EQ(launch.park->EntryTicketCounters.size(), gates + 2);
    EXPECT_TRUE(Contains(launch.park->EntryTicketCounters, first->CurrentTicketCounter));
    EXPECT_TRUE(Contains(launch.park->EntryTicketCounters, second->CurrentTicketCounter));
    EXPECT_TRUE(Shown(first->UnlockQueueObject));
    EXPECT_TRUE(Shown(second->UnlockQueueObject));
    EXPECT_FALSE(Shown(first->gameObject()));
    EXPECT_FALSE(Shown(second->gameObject()));
    // The spot of the last bought queue is on offer again after the relaunch, as it was right
    // after a live purchase.
    EXPECT_TRUE(Shown(second->UnlockManagerSpot));
    EXPECT_EQ(GameConstants::GetMoney(), 4400);
}

TEST(QueueSurfaces, TheQueueLabelShowsThePriceBeforeEachTicksPayment) {
    ParkLaunch launch([] { engine::Prefs::SetInt("dollar", 400); });
    UnlockQueue* queue = launch.Queue("MainGateQueue1RemainingPrice");
    // The price is set above 1000 so that the label goes from the shortened form to plain digits
    // between two ticks. The first tick pays 75 and leaves 930, yet the label reads 1.0K, from the
    // 1005 before it. The second pays 5, and the label reads the 930 from which that payment was
    // taken.
    queue->QueueRemainPrice = 1005;
    queue->ReceiveMoneyFromPlayer();
    EXPECT_EQ(queue->QueueRemainPrice, 930);
    EXPECT_EQ(queue->dollarAmount->text, "1.0K");
    queue->ReceiveMoneyFromPlayer();
    EXPECT_EQ(queue->dollarAmount->text, "930");
    EXPECT_EQ(GameConstants::GetMoney(), 400 - 75 - 5);
}

TEST(QueueSurfaces, AQueuePaidOffBeforeAKillIsBuiltOnItsFirstFrame) {
    // The price is saved as zero but the purchase flag is not, as when the app is killed between
    // the two saves. The launch has to complete the purchase itself: save the flag, add the
    // counter and offer the manager spot.
    ParkLaunch launch([] { engine::Prefs::SetInt("MainGateQueue1RemainingPrice", 0); });
    UnlockQueue* queue = launch.Queue("MainGateQueue1RemainingPrice");
    EXPECT_EQ(engine::Prefs::GetInt("MainGateQueue1", 0), 1);
    EXPECT_TRUE(Contains(launch.park->EntryTicketCounters, queue->CurrentTicketCounter));
    EXPECT_TRUE(Shown(queue->UnlockManagerSpot));
}

TEST(ManagerSpots, ASavedManagerServesItsCounterFromTheFirstFrameTheActivitySpotIgnoresItsKey) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        engine::Prefs::SetInt("ManagerUnlockMainCounter1", 1);
        // This key is written to show that it has no effect. The activity's manager is hired for a
        // limited time, so a saved flag must not bring one back.
        engine::Prefs::SetInt("ManagerUnlockCottonCandyCounter", 1);
    });
    UnlockManager* spot = launch.Spot("MainCounter1");
    ASSERT_NE(spot, nullptr);
    TicketCounter* counter = spot->ticketCounter.Get();
    ASSERT_TRUE(spot->CurrentManager);
    EXPECT_TRUE(counter->ManagerAvailable);
    // A manager replaces the seller role instead of adding to it, and the counter's zone is
    // switched off while one serves.
    EXPECT_FALSE(counter->SellerAvailable);
    EXPECT_EQ(counter->ManagerRef.Get(), spot->CurrentManager.Get());
    EXPECT_FALSE(ZoneOn(counter));
    EXPECT_EQ(counter->TicketCounterParticleSystem->startColor, engine::Color::Green());
    EXPECT_FALSE(Shown(spot->gameObject()));
    // Exact equality: the manager is placed on the counter's centre point itself, not merely near
    // it.
    EXPECT_EQ(spot->CurrentManager->transform().Position(), counter->centeroftrigger->transform().Position());

    UnlockManager* activity = launch.park->ActivityManager.Get();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->CurrentManager);
    EXPECT_FALSE(activity->ticketCounter->ManagerAvailable);
    EXPECT_TRUE(ZoneOn(activity->ticketCounter.Get()));
}

TEST(ManagerSpots, HiringSavesAnOrdinaryManagerTheActivityManagerIsTimedAndCanBeHiredAgain) {
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kCarousel); });
    DollarPickup* cash = launch.park->m_dollarpickup.Get();
    UnlockManager* spot = launch.Spot("MainCounter1");
    // CallManager hires for whichever spot is in Managerdata, so it has to be set before each call
    // made without a visit to the spot.
    cash->Managerdata = spot;
    cash->CallManager();
    EXPECT_EQ(engine::Prefs::GetInt("ManagerUnlockMainCounter1", 0), 1);
    EXPECT_TRUE(spot->ticketCounter->ManagerAvailable);
    EXPECT_FALSE(Shown(spot->gameObject()));
    EXPECT_FALSE(Shown(UIManager::instance->ManagerPanel));

    UnlockManager* activity = launch.park->ActivityManager.Get();
    TicketCounter* stand = activity->ticketCounter.Get();
    engine::SceneObject* countdown = UIManager::instance->ActivityManagerTimer->gameObject();
    cash->Managerdata = activity;
    cash->CallManager();
    engine::SceneObject* first = activity->CurrentManager.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(stand->ManagerAvailable);
    EXPECT_FALSE(ZoneOn(stand));
    EXPECT_TRUE(Shown(countdown));
    // Nothing is saved for the timed manager, unlike the ordinary one hired above.
    EXPECT_FALSE(engine::Prefs::HasKey("ManagerUnlockCottonCandyCounter"));

    // Called directly in place of waiting for the countdown to run out. The step after it gives
    // the manager's removal a frame in which to take effect.
    activity->DestroyActivityManagerOnTimerEnd();
    launch.world.Step();
    EXPECT_FALSE(activity->CurrentManager);
    // The counter goes back to being served by hand: its zone is on again and neither a manager
    // nor a seller is recorded.
    EXPECT_TRUE(ZoneOn(stand));
    EXPECT_FALSE(stand->ManagerAvailable);
    EXPECT_FALSE(stand->SellerAvailable);
    EXPECT_FALSE(Shown(countdown));
    EXPECT_TRUE(Shown(activity->NextUnlockedSurface));

    cash->Managerdata = activity;
    // The second hire shows that the timer's end left nothing behind that would block a new one.
    cash->CallManager();
    ASSERT_TRUE(activity->CurrentManager);
    EXPECT_TRUE(stand->ManagerAvailable);
}

TEST(ParkSegments, BuyingTheRideBeforeTheActivityLeadsToTheFirstCashCounterInsteadOfTheActivitysSurface) {
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", 0); });
    OnboardingTutorial* onboarding = launch.park->onboardingTutorial.Get();
    ASSERT_NE(onboarding, nullptr);
    launch.park->UnlockSegment(true);  // as the first ride's paid surface does
    EXPECT_EQ(engine::Prefs::GetInt("UnlockedSegments", 0), 1);
    EXPECT_EQ(launch.park->CurrentSegment, 1);
    // The index has moved on to segment 1, but its surface stays hidden because the tutorial sends
    // the player to the cash counter first.
    EXPECT_FALSE(Shown(launch.Surface(1)->gameObject()));
    EXPECT_EQ(onboarding->onboardingType, OnboardingTutorial::GoToMainCounter1);
    EXPECT_TRUE(Shown(onboarding->ChairSwingCam));
    // Entry 1 of the tutorial table is the cash counter step. Its camera is still off here because
    // the ride's own camera is shown first, and takes over within the next 2.5 seconds.
    const engine::SceneObject* counterCam = onboarding->tutorialobject.at(1).Cam.Get();
    EXPECT_FALSE(Shown(counterCam));
    launch.world.RunFor(2.5);
    EXPECT_TRUE(Shown(counterCam));
    EXPECT_TRUE(Shown(onboarding->arrowPointerMainCounter1));
    EXPECT_EQ(launch.Arrow()->target.Get(), onboarding->tutorialobject.at(1).pos.Get());
}

TEST(CameraPans, TheTutorialPanShowsItsCameraThenHandsBackToThePlayer) {
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kCarousel); });
    // A pan left over from the launch would switch the same cameras and controls that this test
    // watches.
    launch.world.RunFor(8.0);  // past any pan of the launch
    OnboardingTutorial* onboarding = launch.park->onboardingTutorial.Get();
    const auto& point = onboarding->tutorialobject.at(3);
    launch.park->ShowCameraPanTowardsActivity();
    EXPECT_TRUE(Shown(point.Cam));
    EXPECT_EQ(launch.Arrow()->target.Get(), point.pos.Get());
    // The arrow gets its new target at once but is kept hidden until the pan is over.
    EXPECT_FALSE(Shown(launch.Arrow()->arrow));
    launch.world.RunFor(2.0);
    EXPECT_FALSE(Shown(launch.park->PlayerCamera));
    EXPECT_FALSE(launch.park->HUD->IsEnabled());
    // 4.5 seconds after the call the view is the player's again. The HUD, joystick and arrow are
    // checked only at 6 seconds, since the controls may follow the camera.
    launch.world.RunFor(2.5);
    EXPECT_FALSE(Shown(point.Cam));
    EXPECT_TRUE(Shown(launch.park->PlayerCamera));
    launch.world.RunFor(1.5);
    EXPECT_TRUE(launch.park->HUD->IsEnabled());
    EXPECT_TRUE(launch.park->JoystickCanvas->IsEnabled());
    EXPECT_TRUE(Shown(launch.Arrow()->arrow));
}

TEST(CameraPans, TheDeparturePointIsPointedAtHiddenAndComesBackFifteenSecondsLater) {
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kCarousel); });
    engine::SceneObject* point = launch.park->SceneShiftingPoint.Get();
    ASSERT_NE(point, nullptr);
    launch.park->ShipStandPointingTutorial();
    EXPECT_TRUE(Shown(point));
    EXPECT_EQ(launch.Arrow()->target.Get(), point);
    EXPECT_FALSE(Shown(launch.Arrow()->arrow));
    point->SetActive(false);
    launch.park->EnableShipPointWithDelay();
    // The two waits lie on either side of the fifteen seconds: still hidden at 14, back at 15.5.
    launch.world.RunFor(14.0);
    EXPECT_FALSE(Shown(point));
    launch.world.RunFor(1.5);
    EXPECT_TRUE(Shown(point));
}

TEST(QueueSurfaces, ARestoredGateQueueSendsItsUnlockEventAgainAndARideQueueJoinsItsRide) {
    ParkLaunch launch(
        [] {
            engine::Prefs::SetInt("UnlockedSegments", kNorthBridge);
            engine::Prefs::SetInt("MainGateQueue1", 1);
            engine::Prefs::SetInt("CarouselQueue2", 1);
        },
        true);
    // A restored gate queue reports its unlock on this launch, though nothing was bought in it; a
    // restored ride queue reports nothing. The event name is the queue's price key with a fixed
    // ending.
    EXPECT_EQ(Sent("MainGateQueue1RemainingPrice_user_unlocked_queue"), 1);
    EXPECT_EQ(Sent("CarouselQueue2RemainingPrice_user_unlocked_queue"), 0);
    UnlockQueue* rideQueue = launch.Queue("CarouselQueue2RemainingPrice");
    ASSERT_NE(rideQueue, nullptr);
    // A ride queue's counter goes into the list of its own ride manager, where a gate queue's goes
    // into the park's entry counters.
    EXPECT_TRUE(Contains(rideQueue->m_ridemanager->AvailableRidesTicketCounter, rideQueue->CurrentTicketCounter));
    EXPECT_TRUE(Shown(rideQueue->UnlockQueueObject));
    EXPECT_TRUE(Shown(rideQueue->UnlockManagerSpot));
}

TEST(ManagerSpots, HiringFromTheSpotsOfferLetsTheNextOfferZoneOpenOnTheFirstVisit) {
    ParkLaunch launch([] { engine::Prefs::SetInt("UnlockedSegments", kCarousel); });
    UIManager* ui = UIManager::instance.Get();
    UnlockManager* spot = launch.Spot("MainCounter1");
    PlayerDriver driver(launch.world);
    driver.Player()->transform()->SetPosition(spot->transform()->Position() + engine::Vec3{3.0f, 0.0f, 0.0f});
    driver.Frames(2);
    ASSERT_TRUE(driver.WalkInto(spot->gameObject()).reached);
    driver.Stand(0.2);
    ASSERT_TRUE(Shown(ui->ManagerPanel));
    // Managerdata is not set here, so the hire works only if walking into the spot has already
    // recorded it.
    launch.park->m_dollarpickup->CallManager();  // the free spot's hire button
    EXPECT_FALSE(Shown(spot->gameObject()));
    EXPECT_FALSE(Shown(ui->ManagerPanel));

    engine::SceneObject* investor = nullptr;
    // Several objects may carry the tag, so the active one is picked; if more than one is active,
    // the last one found is used.
    for (engine::SceneObject* o : launch.world.FindObjectsWithTag("Investor"))
        if (o->activeInHierarchy()) investor = o;
    ASSERT_NE(investor, nullptr);
    driver.Player()->transform()->SetPosition(investor->transform().Position() + engine::Vec3{0.0f, 0.0f, 4.0f});
    driver.Frames(2);
    ASSERT_TRUE(driver.WalkInto(investor).reached);
    // This is the first entry into the investor's zone. The panel must open on it, so the hire
    // before must not leave behind a state that swallows the next offer.
    driver.Stand(0.2);
    EXPECT_TRUE(Shown(ui->InvestorAmountPanel));
}

TEST(CameraPans, AShowcaseBesideAPanToTheNextAffordableSurfaceLetsEachRunAndTheControlsReturnWithTheView) {
    ParkLaunch launch([] {
        engine::Prefs::SetInt("UnlockedSegments", kCarousel);
        engine::Prefs::SetInt("dollar", 100000);
        // Five dollars are left on the carousel, so the purchase completes soon after the player
        // steps on the surface.
        engine::Prefs::SetFloat("CarouselRemainingPrice", 5.0f);
    });
    launch.world.RunFor(8.0);  // the pan that the first money refresh leads to is over
    ASSERT_TRUE(launch.park->HUD->IsEnabled());
    engine::CameraBrain* brain = launch.world.FindFirst<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    const engine::VirtualCamera* player = launch.park->PlayerCamera->GetComponent<engine::VirtualCamera>();
    // Both cameras belong to the segment after the carousel, but they are separate objects: the
    // showcase uses the bridge's camera and the pan uses the one on its surface.
    engine::SceneObject* showcase = launch.Segment(kNorthBridge)->GetComponent<Bridge>()->Camera.Get();
    engine::SceneObject* pan = launch.Surface(kNorthBridge)->camera.Get();
    ASSERT_NE(showcase, nullptr);
    ASSERT_NE(pan, nullptr);

    PlayerDriver walk(launch.world);
    const engine::Vec3 surface = launch.Surface(kCarousel)->transform()->Position();
    // The walk first stops five units short, so that the second one enters the surface from
    // outside. That second result is not asserted; the change of segment is what proves that the
    // payment went through.
    ASSERT_TRUE(walk.WalkTo(surface + engine::Vec3{0.0f, 0.0f, -5.0f}).reached);
    walk.WalkTo(surface);
    for (int f = 0; f < 600 && launch.park->CurrentSegment == kCarousel; ++f) walk.Frames(1);
    ASSERT_EQ(launch.park->CurrentSegment, kNorthBridge);  // bought: the showcase and, 2 s on, the pan

    // Frame by frame until both are over: which camera is live and whether the controls are up.
    bool showcaseShown = false, panShown = false, viewLeft = false, viewBack = false;
    for (int f = 0; f < 9 * 60; ++f) {
        // Read before the frame is played, so that comparing it with the value afterwards picks
        // out the single frame in which the showcase ends.
        const bool showcaseWasShown = Shown(showcase);
        walk.Frames(1);
        const bool controls = launch.park->HUD->IsEnabled() && launch.park->JoystickCanvas->IsEnabled();
        const engine::VirtualCamera* live = brain->ActiveVirtualCamera();
        if (Shown(showcase)) showcaseShown = true;
        if (Shown(pan)) panShown = true;
        // The showcase ending beside the pan leaves the pan's camera on.
        if (showcaseWasShown && !Shown(showcase)) {
            EXPECT_TRUE(Shown(pan)) << "frame " << f;
        }
        // The player's camera may still be live when the loop starts, so a return counts only once
        // another camera has been live.
        if (live != player) viewLeft = true;
        if (viewLeft && !viewBack && live == player) {
            viewBack = true;
            EXPECT_TRUE(controls) << "frame " << f;
        }
    }
    // The checks inside the loop run only when their event occurs. These three make sure that the
    // showcase, the pan and the return really happened, so the test can't pass by skipping them.
    EXPECT_TRUE(showcaseShown);
    EXPECT_TRUE(panShown);
    EXPECT_TRUE(viewBack);
    EXPECT_FALSE(Shown(showcase));
    EXPECT_FALSE(Shown(pan));
    EXPECT_TRUE(launch.park->HUD->IsEnabled());
}
