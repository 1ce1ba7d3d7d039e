// Ticket counters on the real park scene: gate admission up to the line's capacity, the selling
// timer that serves the head of the line only while a seller is present, the pull toward the
// serving point, the money pile's key, the hired manager, and the activity counter's popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Particles.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "park/money/DollarPickup.h"
#include "park/counters/ManagerAnimationController.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/character/SingleJoystick.h"
#include "park/unlocks/UnlockManager.h"
#include "park/character/ThirdPersonController.h"
#include "park/counters/TicketCounter.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// Starts the park scene afresh for one test. The park pointer refers to an object living in the
// world member, so neither it nor a counter found through it may be used once this struct is gone.
struct CounterLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    // The tutorial and manager prefs are written before LoadPark, so whatever reads them during
    // scene start-up finds them in place. A spot named "MainCounter1" becomes the key
    // "ManagerUnlockMainCounter1". The closing Step runs one frame before a test looks at the
    // scene.
    explicit CounterLaunch(const std::vector<std::string>& hiredManagers = {}) {
        park_test::SetPastTheTutorial();
        for (const std::string& spot : hiredManagers) engine::Prefs::SetInt("ManagerUnlock" + spot, 1);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
    }

    TicketCounter* Counter(const std::string& name) {
        return park_test::FindCounter(world, name);
    }

    // A visitor from the scene's first template, parked well away from every zone.
    NpcController* SpawnVisitor() {
        // Needs at least one entry in Npcs, since front() on an empty list is undefined.
        engine::SceneObject* visitor = engine::Instantiate(park->Npcs.front().Get());
        visitor->transform().SetPosition({0.0f, 0.0f, -70.0f});
        return visitor->GetComponent<NpcController>();
    }

    std::vector<NpcController*> Queue(TicketCounter* counter, int count) {
        return park_test::QueueVisitors(world, *park, counter, count);
    }
};

float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

engine::Vec3 ServePoint(const TicketCounter* counter) { return counter->centeroftrigger->transform().Position(); }

// A spot 5 m from the serving point toward the park's middle, outside the zone.
engine::Vec3 Beside(const TicketCounter* counter) {
    const engine::Vec3 at = ServePoint(counter);
    // The height difference is dropped before normalizing, so the full 5 m lie along the ground
    // and the result keeps the serving point's own height.
    engine::Vec3 toMiddle = engine::Vec3{0.0f, 0.0f, -34.0f} - at;
    toMiddle.y = 0.0f;
    return at + toMiddle.Normalized() * 5.0f;
}

// Walks from beside the zone until the counter sees its seller; returns the game time of entry.
double WalkOnUntilSelling(const PlayerDriver& walk, const TicketCounter* counter) {
    // Steps one frame at a time so the returned time is that of the frame in which SellerAvailable
    // was first seen. After 600 frames it gives up and still returns a time, so callers must
    // assert SellerAvailable before relying on it.
    for (int i = 0; i < 600 && !counter->SellerAvailable; ++i) {
        walk.PushToward(ServePoint(counter));
        walk.Frames(1);
    }
    return static_cast<double>(engine::Time::time());
}

// Compares exactly, which suits colours assigned from constants; a blended colour would not match.
// Blue must be zero and alpha is ignored, so (0, 1) means green and (1, 0) means red.
bool IsColor(engine::Color c, float r, float g) { return c.r == r && c.g == g && c.b == 0.0f; }

}  // namespace

TEST(TicketCounter, GateAdmitsUpToTheLineCapacityThenMarksItselfOccupied) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    // Capacity comes from the scene's own line spots, so the test still holds if spots are added
    // or removed.
    const int capacity = static_cast<int>(gate->BuyerLinePos.size());
    ASSERT_GT(capacity, 0);

    for (int i = 0; i < capacity; ++i) {
        NpcController* v = launch.SpawnVisitor();
        gate->AvailablitingCheck(v->gameObject());
        EXPECT_TRUE(v->inLine);
        EXPECT_EQ(v->NpcActiveState, NpcController::GoingTowardsParkTicketCounter);
        EXPECT_EQ(v->mTicketCounter.Get(), gate);
        // Stays false even on the pass that takes the last place. It is the refused visitor after
        // that, not the full line, that sets the mark.
        EXPECT_FALSE(gate->isOccupied);
    }
    EXPECT_EQ(gate->InLineGateCounter, capacity);

    NpcController* refused = launch.SpawnVisitor();
    gate->AvailablitingCheck(refused->gameObject());
    EXPECT_TRUE(gate->isOccupied);
    EXPECT_FALSE(refused->inLine);
    EXPECT_EQ(refused->NpcActiveState, NpcController::OutsidePark);
    EXPECT_EQ(gate->InLineGateCounter, capacity);

    // A place frees up: the next admission clears the mark.
    gate->InLineGateCounter -= 1;
    // The same visitor is tried again, which shows that a refusal leaves it admissible. The count
    // goes from capacity - 1 back to capacity, the value the last check expects.
    gate->AvailablitingCheck(refused->gameObject());
    EXPECT_FALSE(gate->isOccupied);
    EXPECT_TRUE(refused->inLine);

    // Something that is no visitor is logged and changes nothing.
    gate->AvailablitingCheck(nullptr);
    // Covers the second kind of non-visitor: a real object, as opposed to the null passed just
    // before.
    gate->AvailablitingCheck(gate->gameObject());
    EXPECT_EQ(gate->InLineGateCounter, capacity);
}

TEST(TicketCounter, SellsOneVisitorPerSellingTimeOnlyWhileTheCharacterStandsInTheZone) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    ASSERT_GT(gate->sellingTime, 0.0f);
    const std::vector<NpcController*> line = launch.Queue(gate, 5);
    // The line must be in spawn order, because the later checks name the served and waiting
    // visitors by their index in this vector.
    for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(gate->TicketLine[i].Get(), line[i]->gameObject());
    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkTo(Beside(gate)).reached);

    // Three full selling times pass outside the zone. With no seller the timer must not even
    // start, so it is still at its full value afterwards.
    walk.Stand(3.0 * gate->sellingTime);
    EXPECT_FALSE(gate->SellerAvailable);
    EXPECT_EQ(gate->InLineGateCounter, 5);
    EXPECT_FLOAT_EQ(gate->sellingTimeTemp, gate->sellingTime);

    engine::Animator* door = gate->CounterDoor.Get();
    ASSERT_NE(door, nullptr);
    // Drops earlier door animations so that the count below covers just the sales made from here
    // on.
    door->ClearCalls();
    const double entered = WalkOnUntilSelling(walk, gate);
    ASSERT_TRUE(gate->SellerAvailable);
    EXPECT_TRUE(launch.park->PlayerController->isBusy);
    EXPECT_TRUE(IsColor(gate->TicketCounterParticleSystem->startColor, 0.0f, 1.0f));
    ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
    // Sales fall due at 1, 2 and 3 selling times after entry, and 3.5 stops midway to the fourth.
    // The half-interval margin keeps frame rounding from adding or losing a sale.
    const double stay = 3.5 * gate->sellingTime;
    // The walk from the zone's edge to the serving point already used up selling time, so only the
    // rest of the stay is waited out, measured from the moment of entry.
    walk.Stand(entered + stay - static_cast<double>(engine::Time::time()));
    EXPECT_EQ(gate->InLineGateCounter, 5 - 3);
    // The counter keeps its reference to the last visitor served. After three sales that is index
    // 2, while indexes 3 and 4 are still in line.
    EXPECT_EQ(gate->ai.Get(), line[2]->gameObject());
    ASSERT_EQ(gate->TicketLine.size(), 2u);
    EXPECT_EQ(gate->TicketLine.front().Get(), line[3]->gameObject());
    const auto calls = door->Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const engine::AnimatorCall& c) {
                                return c.kind == engine::AnimatorCallKind::Play && c.name == "CounterDoor";
                            }),
              3);
    // Half-way through the next sale the bar shows the time left.
    const float fill = gate->progressBar->FillAmount();
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 1.0f);

    // Leaving mid-timer cancels the sale; nothing more is sold outside.
    for (int i = 0; i < 600 && gate->SellerAvailable; ++i) {
        walk.PushToward(Beside(gate));
        walk.Frames(1);
    }
    // Read after the exit, since the sale in progress may still complete while the character walks
    // out. The final check compares against this number and not a fixed 2.
    const int leftInLine = gate->InLineGateCounter;
    // Somebody must still be waiting, or the closing check that nothing more is sold would pass
    // simply because the line is empty.
    EXPECT_GE(leftInLine, 1);
    ASSERT_TRUE(walk.WalkTo(Beside(gate)).reached);
    EXPECT_FALSE(gate->SellerAvailable);
    EXPECT_FALSE(launch.park->PlayerController->isBusy);
    EXPECT_FLOAT_EQ(gate->sellingTimeTemp, gate->sellingTime);
    EXPECT_FLOAT_EQ(gate->progressBar->FillAmount(), 0.0f);
    EXPECT_TRUE(IsColor(gate->TicketCounterParticleSystem->startColor, 1.0f, 0.0f));
    walk.Stand(3.0 * gate->sellingTime);
    EXPECT_EQ(gate->InLineGateCounter, leftInLine);
}

TEST(TicketCounter, TimerRunsOnBelowZeroWithNobodyAtTheHeadAndServesTheFirstArrivalAtOnce) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
    // The timer starts at sellingTime and loses at least two selling times here, so it ends near
    // -sellingTime or lower instead of stopping at zero.
    walk.Stand(2.0 * gate->sellingTime);
    EXPECT_LT(gate->sellingTimeTemp, 0.0f);

    // Two visitors admitted and walking up: the first is served in the frame after it stands in line.
    std::vector<NpcController*> line;
    for (int i = 0; i < 2; ++i) {
        NpcController* v = launch.SpawnVisitor();
        // Starting at the line position keeps the approach short enough for the 600-frame limit
        // below.
        v->transform()->SetPosition(gate->TicketLinePos->transform().Position());
        v->EnableAiComponents();
        gate->AvailablitingCheck(v->gameObject());
        line.push_back(v);
    }
    // Stops on the very frame the first visitor counts as standing in line, before its sale. That
    // lets the next lines pin the sale to exactly one further frame.
    for (int i = 0; i < 600 && !line.front()->inQueue; ++i) walk.Frames(1);
    ASSERT_TRUE(line.front()->inQueue);
    EXPECT_EQ(gate->InLineGateCounter, 2);
    walk.Frames(1);
    EXPECT_EQ(gate->InLineGateCounter, 1);
    EXPECT_EQ(gate->ai.Get(), line.front()->gameObject());
    EXPECT_FLOAT_EQ(gate->progressBar->FillAmount(), 0.0f);
}

TEST(TicketCounter, CharacterIsPulledTowardTheServingPointUnlessTheStickStaysInPlace) {
    for (const bool fixedStick : {false, true}) {
        SCOPED_TRACE(fixedStick ? "fixed stick" : "floating stick");
        // Each pass loads its own park, so the stick setting and the character's position cannot
        // carry over from the floating case to the fixed one.
        CounterLaunch launch;
        TicketCounter* gate = launch.Counter("MainCounter1");
        ASSERT_NE(gate, nullptr);
        PlayerDriver walk(launch.world);
        ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
        ThirdPersonController* player = walk.Player();
        ASSERT_NE(player->singleJoystick.Get(), nullptr);
        player->singleJoystick->joystickStaysInFixedPosition = fixedStick;

        // An offset of 0.8 and 0.6 puts the character exactly 1 m from the serving point. With a
        // fixed stick that 1 m must remain; with a floating one the pull must bring it below 0.1
        // m.
        const engine::Vec3 offCentre = ServePoint(gate) + engine::Vec3{0.8f, 0.0f, 0.6f};
        player->transform()->SetPosition(offCentre);
        walk.Stand(1.5);
        // Confirms that the shifted spot still lies within the zone. Otherwise the fixed-stick
        // case would pass merely because the counter had no character to pull.
        ASSERT_TRUE(gate->SellerAvailable);
        const float left = FlatDistance(walk.Position(), ServePoint(gate));
        if (fixedStick) {
            EXPECT_NEAR(left, 1.0f, 0.05f);
        } else {
            EXPECT_LT(left, 0.1f);
        }
    }
}

TEST(TicketCounter, EachPaymentAddsItsBillsToTheCounterPileKey) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    auto* pile = gate->MoneyStackPos->GetComponent<MoneyStockPile>();
    ASSERT_NE(pile, nullptr);
    ASSERT_FALSE(pile->saveKeyMoney.empty());

    // An ordinary visitor pays one bill, during triple money three, a VIP five; nothing is no sale.
    const int start = engine::Prefs::GetInt(pile->saveKeyMoney);
    // Counts from whatever the key already holds. The stored value should then read start + 1, +
    // 4, + 9 and again + 9, because the zero payment adds nothing.
    int expected = start;
    for (const int bills : {1, 3, 5, 0}) {
        gate->GenerateMoney(bills);
        expected += std::max(bills, 0);
        EXPECT_EQ(engine::Prefs::GetInt(pile->saveKeyMoney), expected) << bills << " bills";
    }

    // Without a pile the money is dropped quietly.
    gate->MoneyStackPos = engine::Handle<engine::SceneObject>();
    gate->GenerateMoney(3);
    // Only the counter's handle was cleared. The pile itself is still in the scene, so its key can
    // be read to show that the three bills went nowhere.
    EXPECT_EQ(engine::Prefs::GetInt(pile->saveKeyMoney), expected);
}

TEST(TicketCounter, HiredManagerServesItsCounterWithNoCharacterPresent) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    // The line is filled before the manager is hired, so visitors are already waiting when the
    // manager's first selling interval begins.
    launch.Queue(gate, 4);
    ASSERT_TRUE(park_test::HireManagerAt(launch.world, gate));
    engine::SceneObject* manager = gate->ManagerRef.Get();
    ASSERT_NE(manager, nullptr);
    auto* animation = manager->GetComponent<ManagerAnimationController>();
    ASSERT_NE(animation, nullptr);
    engine::Animator* animator = animation->AnimatorComponent.Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetInteger("AnimState"), 0);

    // Remembered so that the last check can show the character stayed put, which leaves the
    // manager as the one making these sales.
    const engine::Vec3 playerAt = launch.park->PlayerController->transform()->Position();
    ASSERT_GT(FlatDistance(playerAt, ServePoint(gate)), 5.0f);
    EXPECT_EQ(gate->InLineGateCounter, 4);
    // Sales fall due at 1 and 2 selling times, so two of the four visitors are served. Stopping a
    // quarter interval after the second catches the give-ticket animation while it is still
    // playing.
    launch.world.RunFor(2.25 * gate->sellingTime);
    // A manager's sales go through with this flag still false, so it cannot be used to tell
    // whether a counter is being served.
    EXPECT_FALSE(gate->SellerAvailable);
    EXPECT_EQ(gate->InLineGateCounter, 4 - 2);
    EXPECT_EQ(animator->GetInteger("AnimState"), 1);
    // Brings the total to 2.75 selling times: long enough for the animation to end, yet short of
    // the third sale, so the count must not move.
    launch.world.RunFor(0.5 * gate->sellingTime);
    EXPECT_EQ(gate->InLineGateCounter, 4 - 2);
    const auto calls = animator->Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const engine::AnimatorCall& c) {
        return c.kind == engine::AnimatorCallKind::SetInteger && c.name == "AnimState" && c.value == 1.0;
    }));
    // The give-ticket animation has ended half a second after the last sale.
    EXPECT_EQ(animator->GetInteger("AnimState"), 0);
    EXPECT_EQ(animation->animState, ManagerAnimationController::Idle);
    EXPECT_NEAR(FlatDistance(launch.park->PlayerController->transform()->Position(), playerAt), 0.0f, 1e-3f);
}

TEST(TicketCounter, ZeroSellingTimeOrAnOverfullLineIsLoggedAndSkipped) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    launch.Queue(gate, 2);
    const float sellingTime = gate->sellingTime;
    // Timer and selling time are both zero, so a sale would be due at once with visitors waiting.
    // The unchanged count shows that a zero selling time blocks it.
    gate->sellingTime = 0.0f;
    gate->sellingTimeTemp = 0.0f;
    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
    walk.Stand(1.0);
    EXPECT_EQ(gate->InLineGateCounter, 2);

    // More visitors in line than spots: the sale still goes through and the extras stay put.
    gate->sellingTime = sellingTime;
    gate->sellingTimeTemp = 0.0f;
    // These five go straight into TicketLine without passing AvailablitingCheck, so the line holds
    // seven while InLineGateCounter stays at 2. One sale then brings the counter to 1.
    for (int i = 0; i < 5; ++i) {
        NpcController* v = launch.SpawnVisitor();
        v->inQueue = true;
        gate->TicketLine.emplace_back(v->gameObject());
    }
    // The overfull case needs more visitors than spots. If the scene ever gains enough spots to
    // hold all seven, the test stops here instead of passing without testing it.
    ASSERT_GT(gate->TicketLine.size(), gate->BuyerLinePos.size());
    walk.Stand(0.5);
    EXPECT_EQ(gate->InLineGateCounter, 1);

    // A release with an empty line moves nobody and serves nobody.
    gate->TicketLine.clear();
    // Calls the release directly with the line emptied but the counter still at 1, so an unwanted
    // sale would show up as a drop to 0.
    gate->StartSequence(gate->ReleasePosition());
    walk.Frames(30);
    EXPECT_EQ(gate->InLineGateCounter, 1);
}

TEST(TicketCounter, ActivityCounterOpensItsPopupOncePerStayAndNotWhileMakingCandy) {
    CounterLaunch launch;
    RideManager* activity = nullptr;
    // Goes through all rides without stopping, so if several are activities the last one is used.
    for (const auto& r : launch.park->Rides)
        if (RideManager* ride = r->GetComponent<RideManager>(); ride && ride->isActivity) activity = ride;
    ASSERT_NE(activity, nullptr);
    activity->UnlockSimple();
    ASSERT_FALSE(activity->AvailableRidesTicketCounter.empty());
    TicketCounter* counter = activity->AvailableRidesTicketCounter.front().Get();
    ASSERT_NE(counter, nullptr);
    // With no stock there is nothing to sell, which is the condition under which the counter opens
    // its popup.
    activity->CurrentItemsForActivity = 0;
    launch.world.Step();

    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkTo(Beside(counter)).reached);
    ASSERT_TRUE(walk.WalkInto(counter->gameObject()).reached);
    EXPECT_TRUE(counter->activityOnce);
    // Closes the popup and clears the flag by hand while the character is still in the zone. The
    // counter is then free to open it again, and only isPlayerInsideActivity holds it back during
    // the next half second.
    activity->ExitActivity();
    counter->activityOnce = false;
    activity->isPlayerInsideActivity = true;  // the candy-making screen is open
    walk.Stand(0.5);
    EXPECT_FALSE(counter->activityOnce);
    activity->isPlayerInsideActivity = false;
    walk.Stand(0.2);
    EXPECT_TRUE(counter->activityOnce);

    // Leaving clears this counter's own flag, so the next stay opens the popup again.
    ASSERT_TRUE(walk.WalkTo(Beside(counter)).reached);
    EXPECT_FALSE(counter->activityOnce);
    ASSERT_TRUE(walk.WalkInto(counter->gameObject()).reached);
    EXPECT_TRUE(counter->activityOnce);
}

TEST(TicketCounter, ManagerHiredAtARideCounterSendsTheLineOntoTheRide) {
    CounterLaunch launch;
    TicketCounter* counter = nullptr;
    // Looks through the counters of every ride and skips null entries. The match is on the
    // object's name, so renaming it in the scene makes the assertion below fail.
    for (const auto& r : launch.park->Rides)
        if (RideManager* ride = r->GetComponent<RideManager>())
            for (const auto& c : ride->AvailableRidesTicketCounter)
                if (c && c->gameObject()->name == "ChairSwingCounter1") counter = c.Get();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->rideManager.Get(), nullptr);
    // The ride's segment has to be unlocked first; the check after the next frame makes sure the
    // counter is active in the scene before anyone queues at it.
    counter->rideManager->UnlockSegment();
    launch.world.Step();
    ASSERT_TRUE(counter->gameObject()->activeInHierarchy());
    // A ride counter sells at the pace set by its ride, so the waiting times below scale with
    // RideTicketCounterDelay.
    EXPECT_FLOAT_EQ(counter->sellingTime, counter->rideManager->RideTicketCounterDelay);

    const std::vector<NpcController*> line = launch.Queue(counter, 3);
    EXPECT_EQ(counter->ai.Get(), nullptr);
    ASSERT_TRUE(park_test::HireManagerAt(launch.world, counter));
    engine::Animator* animator = counter->ManagerRef->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    animator->ClearCalls();
    // Two sales fall due, at 1 and 2 selling times, and the run ends halfway to the third. Hence
    // two riders, two switches to AnimState 1 and one visitor left of three.
    launch.world.RunFor(2.5 * counter->sellingTime);
    EXPECT_EQ(counter->ai.Get(), line[1]->gameObject());  // the last one served
    EXPECT_EQ(counter->npcController.Get(), line[1]);
    EXPECT_EQ(line[0]->NpcActiveState, NpcController::InRide);
    EXPECT_EQ(line[1]->NpcActiveState, NpcController::InRide);
    const auto calls = animator->Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const engine::AnimatorCall& c) {
                                return c.kind == engine::AnimatorCallKind::SetInteger && c.name == "AnimState" &&
                                       c.value == 1.0;
                            }),
              2);
    ASSERT_EQ(counter->TicketLine.size(), 1u);  // the served visitors leave the line themselves
    EXPECT_EQ(counter->TicketLine.front().Get(), line[2]->gameObject());
}

TEST(TicketCounter, ActivitySalesUseTheCandyStockUnlessAManagerServes) {
    CounterLaunch launch;
    RideManager* activity = nullptr;
    for (const auto& r : launch.park->Rides)
        if (RideManager* ride = r->GetComponent<RideManager>(); ride && ride->isActivity) activity = ride;
    ASSERT_NE(activity, nullptr);
    activity->UnlockSimple();
    TicketCounter* counter = activity->AvailableRidesTicketCounter.front().Get();
    ASSERT_NE(counter, nullptr);
    // Two items for four visitors, so the stock runs out while people are still waiting and the
    // missing third sale cannot be put down to an empty line.
    activity->CurrentItemsForActivity = 2;
    launch.world.Step();
    launch.Queue(counter, 4);

    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkTo(Beside(counter)).reached);
    const double entered = WalkOnUntilSelling(walk, counter);
    ASSERT_TRUE(counter->SellerAvailable);
    ASSERT_TRUE(walk.WalkInto(counter->gameObject()).reached);
    // Three sales would fall due within 3.5 selling times. The first two take the stock from 2 to
    // 0, and the third finds nothing to sell.
    walk.Stand(entered + 3.5 * counter->sellingTime - static_cast<double>(engine::Time::time()));
    EXPECT_EQ(activity->CurrentItemsForActivity, 0);
    // The default of -1 tells a missing key apart from a stored zero.
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems", -1), 0);
    EXPECT_TRUE(counter->activityOnce);  // out of stock: the popup opened instead of a third sale
    // The character has to be out of the zone before the manager starts, or its own sales could
    // use up the stock and blur the result.
    ASSERT_TRUE(walk.WalkTo(Beside(counter)).reached);

    ASSERT_TRUE(park_test::HireManagerAt(launch.world, counter));
    // One item with two visitors left and time for two sales: if the manager drew on the stock, it
    // would drop to 0.
    activity->CurrentItemsForActivity = 1;
    launch.world.RunFor(2.5 * counter->sellingTime);
    EXPECT_EQ(activity->CurrentItemsForActivity, 1);
    // The key held 0 above and the test changed just the field, so a 1 here means the current
    // stock has been stored since, with nothing taken off for the manager's sales.
    EXPECT_EQ(engine::Prefs::GetInt("ActivityAvailableItems", -1), 1);
}

TEST(TicketCounter, OnlyTheFirstHeldVehicleIsParkedForTheTaskAndBroughtBack) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    DollarPickup* cash = launch.park->m_dollarpickup.Get();
    ASSERT_NE(cash, nullptr);
    ASSERT_NE(cash->CarModel.Get(), nullptr);
    ASSERT_NE(cash->BikeModel.Get(), nullptr);
    cash->EnableCar();
    cash->haveBike = true;  // held as well; the car comes first
    launch.world.RunFor(1.5);
    ASSERT_TRUE(cash->CarModel->activeSelf());
    // The bike's visibility is recorded, not assumed. The test then requires that it stays the
    // same both while the car is put away and after it returns.
    const bool bikeShown = cash->BikeModel->activeSelf();

    PlayerDriver walk(launch.world);
    ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
    walk.Stand(1.0);
    EXPECT_FALSE(cash->CarModel->activeSelf());
    EXPECT_EQ(cash->BikeModel->activeSelf(), bikeShown);
    EXPECT_FALSE(cash->isTrigger);

    ASSERT_TRUE(walk.WalkTo(Beside(gate)).reached);
    EXPECT_TRUE(cash->CarModel->activeSelf());
    EXPECT_EQ(cash->BikeModel->activeSelf(), bikeShown);
}

TEST(TicketCounter, GateRefillFreesAPlaceAtTheGateTwoSecondsLater) {
    CounterLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    launch.park->NpcAtTheGate = 3;
    gate->EntrySpotIsEmpty();
    // Checks both sides of the delay: nothing has changed after 1 s, and after 2.5 s in total
    // exactly one place has been freed.
    launch.world.RunFor(1.0);
    EXPECT_EQ(launch.park->NpcAtTheGate, 3);
    launch.world.RunFor(1.5);
    EXPECT_EQ(launch.park->NpcAtTheGate, 2);
}

TEST(TicketCounter, SeatsGoInTurnAndARiderLeavingWithoutASeatKeepsTheSeatedCountAtZero) {
    engine::World world;
    // A bare object is enough, because seat handling works here without a park, a ride or a line.
    auto* counter = world.CreateObject("RideCounter")->AddComponent<TicketCounter>();
    // Each turn continues from the seat given last, wrapped to the current number of seats. After
    // the fourth take gave seat 0, a two-seat ride gives 1 and then 0; using the total taken so
    // far, 4 modulo 2, would give 0 first. Zero seats yields seat 0.
    const struct {
        int seats;
        int expectedSeat;
    } takes[] = {{3, 0}, {3, 1}, {3, 2}, {3, 0}, {2, 1}, {2, 0}, {0, 0}};
    for (const auto& t : takes) EXPECT_EQ(counter->TakeSeat(t.seats), t.expectedSeat) << t.seats << " seats";
    // All seven takes count as seated, including the one made with zero seats.
    EXPECT_EQ(counter->OccupiedTotalSeats, 7);
    // FreeSeat returns true only when nobody is left seated. From seven, the first six calls leave
    // 6 down to 1 and return false, and the seventh reaches 0.
    for (int left = 6; left > 0; --left) EXPECT_FALSE(counter->FreeSeat()) << left << " still seated";
    EXPECT_TRUE(counter->FreeSeat());
    // A rider whose ride went away before it sat down still leaves its seat once.
    EXPECT_TRUE(counter->FreeSeat());
    EXPECT_EQ(counter->OccupiedTotalSeats, 0);
    counter->TakeSeat(3);
    // Had the extra release taken the count to -1, this rider would bring it to 0 instead of 1.
    EXPECT_EQ(counter->OccupiedTotalSeats, 1);  // the next rider sits alone, so it starts no emojis
}
