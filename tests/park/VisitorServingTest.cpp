// Visitors being served on the real park scene: the entry and ride money by tag, the weighted
// ride choice, the number of rides by visitor type, a whole ride from the counter to the seat and
// on to the next ride, the buffer or the exit, the cotton-candy activity, and the onboarding hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Prefs.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "park/core/GameConstants.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/interface/OnboardingTutorial.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"
#include "park/unlocks/UnlockManager.h"
#include "sdk/Analytics.h"
#include "support/ParkLaunch.h"

namespace {

// The park past the tutorial with its first three segments open: the chair swing ride, the
// cotton-candy activity and the carousel, in that order in the park's ride list.
struct ServingLaunch {
    engine::World world;
    ParkManager* park = nullptr;

    // The preferences are written before the scene loads so that the park starts with them in
    // place. The single step then gives the scene objects their first frame before a test touches
    // them.
    ServingLaunch() {
        park_test::SetPastTheTutorial();
        engine::Prefs::SetInt("UnlockedSegments", 3);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
    }

    TicketCounter* Counter(const std::string& name) {
        return park_test::FindCounter(world, name);
    }
    // Null when the counter is not found or has no ride, which is why the tests assert on the
    // result before using it.
    RideManager* RideOf(const std::string& counterName) {
        TicketCounter* counter = Counter(counterName);
        return counter != nullptr ? counter->rideManager.Get() : nullptr;
    }

    // A visitor from the first ordinary or VIP template, parked well away from every zone.
    NpcController* SpawnVisitor(bool vip = false) {
        // Needs at least one template in the chosen list. The helper puts the new visitor in no
        // park list itself; a test that checks those lists adds the visitor by hand.
        const auto& templates = vip ? park->VIPNpcs : park->Npcs;
        engine::SceneObject* visitor = engine::Instantiate(templates.front().Get());
        visitor->transform().SetPosition({0.0f, 0.0f, -70.0f});
        return visitor->GetComponent<NpcController>();
    }

    std::vector<NpcController*> Queue(TicketCounter* counter, int count) {
        return park_test::QueueVisitors(world, *park, counter, count);
    }

    bool HireManagerAt(TicketCounter* counter) { return park_test::HireManagerAt(world, counter); }
};

// Reads the money saved under the pile's own key. The total carries over from one payment to the
// next, so callers compare the values before and after.
int PileKeyOf(const TicketCounter* counter) {
    const auto* pile = counter->MoneyStackPos->GetComponent<MoneyStockPile>();
    return engine::Prefs::GetInt(pile->saveKeyMoney);
}

// Height is ignored, so two points at different levels above the same spot count as zero apart.
float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The line holds scene objects rather than controllers, so the comparison goes through the
// visitor's object.
bool InLine(const TicketCounter* counter, const NpcController* visitor) {
    return std::any_of(counter->TicketLine.begin(), counter->TicketLine.end(),
                       [visitor](const auto& o) { return o.Get() == visitor->gameObject(); });
}

template <class T>
bool Holds(const std::vector<engine::Handle<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const auto& h) { return h.Get() == item; });
}

// Counts the whole event log, including events sent earlier, so callers subtract a count taken
// before the action.
int Sent(const std::string& name) {
    const auto& sent = sdk::Analytics::SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), name));
}

engine::Animator* AnimatorOf(const NpcController* visitor) {
    return visitor->mNpcAnimationController->AnimatorComponent.Get();
}

// The visitor's own animation state, the animator's State value and the stopped path must all
// agree. A visitor that looks seated but may still move fails the check.
bool IsSeatedPose(const NpcController* visitor) {
    return visitor->mNpcAnimationController->animState == NpcAnimationController::Sit &&
           AnimatorOf(visitor)->GetInteger("State") == 3 && !visitor->mAiPath->canMove;
}

}  // namespace

// Each case places one visitor at the head of a hand-built line and calls the payment step
// directly, so no walking or manager is involved and the pile changes by that single payment.
TEST(VisitorServing, EntryAndRideMoneyFollowTheTagAndTripleMoneyTriplesAllButTheVipRide) {
    ServingLaunch launch;
    TicketCounter* gate = launch.Counter("MainCounter1");
    TicketCounter* rideCounter = launch.Counter("ChairSwingCounter1");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(rideCounter, nullptr);
    RideManager* ride = rideCounter->rideManager.Get();
    ASSERT_NE(ride, nullptr);
    const int m = ride->RideMoney;
    // With a ride price of 1, the plain ride payment would equal the plain gate payment of one
    // bill, and the test could not tell the two apart.
    ASSERT_GT(m, 1);
    TimerManager* timers = UIManager::instance->PowerUpTimerManager.Get();
    ASSERT_NE(timers, nullptr);

    struct Case {
        const char* tag;
        bool triple;
        bool atGate;
        int bills;      // at a gate
        int rideTimes;  // at a ride: bills = rideTimes x RideMoney
    };
    const Case cases[] = {
        {"NPC", false, true, 1, 0},  {"NPC", true, true, 3, 0},  {"NPC", false, false, 0, 1},
        {"NPC", true, false, 0, 3},  {"VIP", false, true, 5, 0}, {"VIP", true, true, 15, 0},
        {"VIP", false, false, 0, 5}, {"VIP", true, false, 0, 5}, {"Guest", false, true, 0, 0},
        {"Guest", true, true, 0, 0}, {"Guest", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.triple ? " triple" : " plain") + (c.atGate ? " gate" : " ride"));
        // This flag alone switches the triple-money power-up on or off for the case; no timer has
        // to run.
        timers->is130x = c.triple;
        NpcController* v = launch.SpawnVisitor(std::string(c.tag) == "VIP");
        // The tag is set explicitly because it decides the price. The Guest rows use an ordinary
        // visitor whose tag matches neither paying kind and therefore expect nothing.
        v->gameObject()->tag = c.tag;
        TicketCounter* counter = c.atGate ? gate : rideCounter;
        // The line, its rider total and the occupied flag are set as if the visitor had walked up,
        // so the checks below can see that being served undoes them.
        counter->TicketLine.emplace_back(v->gameObject());
        counter->TotalRidersInList = 1;
        counter->isOccupied = true;
        v->CurrentAssignedRide = c.atGate ? nullptr : ride;
        const int before = PileKeyOf(counter);
        if (c.atGate) {
            v->EnterPark(counter);
            EXPECT_FALSE(counter->isOccupied);
        } else {
            v->StartRide(counter);
            EXPECT_EQ(v->NpcActiveState, NpcController::InRide);
        }
        // One of the two terms is zero in every row. With a ride price of 10, a tripled NPC ride
        // adds 0 + 3 x 10 = 30, while a VIP ride adds 50 with or without the power-up.
        EXPECT_EQ(PileKeyOf(counter) - before, c.bills + c.rideTimes * m);
        EXPECT_FALSE(InLine(counter, v));
        EXPECT_EQ(counter->TotalRidersInList, 0);
        EXPECT_EQ(v->mTicketCounter.Get(), counter);
        // The counters are shared by all cases, so nothing may stay in line for the next one.
        counter->TicketLine.clear();
    }
}

// The priorities 1, 0 and 2 give weights 2, 1 and 3. The shares are those weights over the sum of
// the rides that can be chosen, so excluding a ride raises the share of the others.
TEST(VisitorServing, RideChoiceIsWeightedByPriorityPlusOneAndSkipsTheCurrentRide) {
    ServingLaunch launch;
    RideManager* chairSwing = launch.RideOf("ChairSwingCounter1");
    RideManager* candy = launch.RideOf("CottonCandyCounter");
    RideManager* carousel = launch.RideOf("CarouselCounter1");
    ASSERT_NE(chairSwing, nullptr);
    ASSERT_NE(candy, nullptr);
    ASSERT_NE(carousel, nullptr);
    ASSERT_EQ(launch.park->AvailableRidesInPark.size(), 3u);
    ASSERT_EQ(launch.park->AvailableRidesInPark[0].Get(), chairSwing);
    ASSERT_EQ(chairSwing->Priority, 1);
    ASSERT_EQ(candy->Priority, 0);
    ASSERT_EQ(carousel->Priority, 2);

    struct Case {
        std::vector<RideManager*> open;
        RideManager* current;
        std::vector<double> shares;  // chair swing, cotton candy, carousel
    };
    // With all three open the sum is 6, giving 2/6, 1/6 and 3/6. When the carousel is the current
    // ride its 3 drops out, leaving 2/3 and 1/3. A closed ride and the current ride have the same
    // effect: both chair swing exclusions give 1/4 and 3/4.
    const Case cases[] = {
        {{chairSwing, candy, carousel}, nullptr, {2.0 / 6, 1.0 / 6, 3.0 / 6}},
        {{chairSwing, candy, carousel}, carousel, {2.0 / 3, 1.0 / 3, 0.0}},
        {{chairSwing, candy, carousel}, chairSwing, {0.0, 1.0 / 4, 3.0 / 4}},
        {{candy, carousel}, nullptr, {0.0, 1.0 / 4, 3.0 / 4}},
    };
    // At 6000 draws the standard deviation of a share is at most about 0.0065, so the 0.03
    // tolerance is more than four deviations wide and still separates the expected shares.
    constexpr int kDraws = 6000;
    NpcController* v = launch.SpawnVisitor();
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const Case& c = cases[k];
        launch.park->AvailableRidesInPark.clear();
        for (RideManager* r : c.open) launch.park->AvailableRidesInPark.emplace_back(r);
        v->CurrentAssignedRide = c.current;
        std::map<const RideManager*, int> picks;
        for (int i = 0; i < kDraws; ++i) picks[v->ChooseRide()] += 1;
        // Uses count because indexing the map would insert an entry for null. The share check
        // below does index, which gives a ride that was never drawn a count of zero.
        EXPECT_EQ(picks.count(nullptr), 0u);
        const RideManager* order[] = {chairSwing, candy, carousel};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(static_cast<double>(picks[order[i]]) / kDraws, c.shares[i], 0.03) << "ride " << i;
        // The two lists are filled side by side, one weight for each candidate. Leftovers from an
        // earlier draw in only one of them would pair rides with the wrong weights.
        EXPECT_EQ(v->weightedRides.size(), v->weights.size());
    }
}

TEST(VisitorServing, WithoutAnotherOpenRideNoRideIsChosenAndTheVisitorWaitsInTheInsideBuffer) {
    ServingLaunch launch;
    RideManager* chairSwing = launch.RideOf("ChairSwingCounter1");
    ASSERT_NE(chairSwing, nullptr);
    NpcController* v = launch.SpawnVisitor();

    launch.park->AvailableRidesInPark.clear();
    // No ride is open at all here. The second check below has one open ride, but it is the
    // visitor's current one and so cannot be chosen either.
    EXPECT_EQ(v->ChooseRide(), nullptr);

    launch.park->AvailableRidesInPark.emplace_back(chairSwing);
    v->CurrentAssignedRide = chairSwing;
    EXPECT_EQ(v->ChooseRide(), nullptr);

    // Three rides are allowed and only one will have been taken, so the visitor has no reason to
    // leave the park. Finding no other ride is what sends it to the buffer.
    v->totalRides = 3;
    v->NextRide();
    EXPECT_EQ(v->RidesTaken, 1);
    EXPECT_EQ(v->CurrentAssignedRide.Get(), nullptr);
    EXPECT_EQ(v->NpcActiveState, NpcController::EnteringBuffer);
    EXPECT_TRUE(Holds(launch.park->InsideParkBuffer, v));
}

TEST(VisitorServing, NumberOfRidesFollowsTheVisitorTypeAndTheOpenRides) {
    ServingLaunch launch;
    RideManager* ride = launch.RideOf("ChairSwingCounter1");
    ASSERT_NE(ride, nullptr);
    NpcController* v = launch.SpawnVisitor();

    constexpr size_t kCounts = 9;
    const int open[kCounts] = {0, 1, 2, 3, 4, 5, 10, 11, 12};
    struct Row {
        int type;
        int rides[kCounts];
    };
    // Columns follow the open ride counts above. Elite gets one more than the open rides, up to
    // 11, so 10, 11 and 12 open all give 11. UpperAverage does the same up to 4. Average stays at
    // 1 for two open rides and jumps to 3 at three, where Middle goes to 2.
    const Row rows[] = {
        {NpcController::Elite, {1, 2, 3, 4, 5, 6, 11, 11, 11}},
        {NpcController::UpperAverage, {1, 2, 3, 4, 4, 4, 4, 4, 4}},
        {NpcController::Average, {0, 1, 1, 3, 3, 3, 3, 3, 3}},
        {NpcController::Middle, {0, 1, 1, 2, 2, 2, 2, 2, 2}},
        {NpcController::Low, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {NpcController::Vip, {0, 1, 2, 3, 4, 5, 10, 11, 11}},
        {7, {0, 1, 1, 3, 3, 3, 3, 3, 3}},  // no enumerator: as Average
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < kCounts; ++i) {
            // The same ride is repeated to reach the wanted length, since only the size of the
            // list matters here. That allows 12 open rides in a park that has three.
            launch.park->AvailableRidesInPark.assign(static_cast<size_t>(open[i]), engine::Handle<RideManager>(ride));
            v->npcType = static_cast<NpcController::NpcType>(row.type);
            // No row expects -1, so a type that left the number untouched would be noticed.
            v->totalRides = -1;
            v->RidesCounterManager();
            EXPECT_EQ(v->totalRides, row.rides[i]) << "type " << row.type << ", " << open[i] << " open rides";
        }
    }
}

namespace {

// Three visitors queued at `counterName` and served by a hired manager, from the line to the seat
// and on: the first leaves the park, the second goes to another ride, the third finds every
// other ride's line full and waits in the inside buffer.
void RideThroughCounter(const std::string& counterName) {
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
    // counter.
    ServingLaunch launch;
    TicketCounter* counter = launch.Counter(counterName);
    ASSERT_NE(counter, nullptr);
    RideManager* ride = counter->rideManager.Get();
    ASSERT_NE(ride, nullptr);
    ASSERT_GE(ride->RideSeats.size(), 3u);
    ASSERT_FALSE(ride->EmojisPos.empty());
    ASSERT_NE(ride->ExitPoint.Get(), nullptr);
    launch.world.RunFor(3.0);  // past the launch's type split, which would recount their rides

    const std::vector<NpcController*> riders = launch.Queue(counter, 3);
    ASSERT_TRUE(std::all_of(riders.begin(), riders.end(), [](const NpcController* v) { return v->inQueue; }));
    // After one ride the first visitor has none left and must leave. The other two each have one
    // to go and must look for another ride.
    const int totalRides[] = {1, 2, 2};
    // The leaver is destroyed at the exit. A handle then reads as null, whereas the raw pointer in
    // riders would dangle.
    const engine::Handle<NpcController> leaver(riders[0]);
    for (size_t i = 0; i < riders.size(); ++i) {
        riders[i]->totalRides = totalRides[i];
        launch.park->TotalNPCListInPark.emplace_back(riders[i]);
        launch.park->AvailableNPC.emplace_back(riders[i]);
    }
    // Hiring comes last because it starts the serving. The ride totals and park lists have to be
    // in place before the first visitor is let through.
    ASSERT_TRUE(launch.HireManagerAt(counter));

    // What was seen of one rider. Times are engine seconds, and -1 means the event has not
    // happened yet, so each is recorded only on the first frame that shows it.
    struct Track {
        double served = -1.0;
        double seated = -1.0;
        double ended = -1.0;
        int seat = -1;
        float fromExitPoint = -1.0f;
        NpcController::ActiveState after = NpcController::OutsidePark;
        engine::Handle<RideManager> next;
    };
    std::vector<Track> track(riders.size());
    int seatedPoseBreaks = 0;
    bool emojisWithOneSeated = false;
    bool emojisWithTwoSeated = false;
    const double rideTime = static_cast<double>(ride->RideTime);
    for (int frame = 0; frame < 60 * 40 && track.back().ended < 0.0; ++frame) {
        launch.world.Step();
        const double now = static_cast<double>(engine::Time::time());
        int seatedNow = 0;
        for (size_t i = 0; i < riders.size(); ++i) {
            Track& t = track[i];
            // A finished rider is not touched again. The first one may be destroyed while the
            // others still ride, and its raw pointer would then be invalid.
            if (t.ended >= 0.0) continue;
            NpcController* v = riders[i];
            if (t.served < 0.0 && v->NpcActiveState == NpcController::InRide) t.served = now;
            const engine::Transform* parent = v->transform()->Parent();
            // A visitor has a parent only while attached to a seat, so the first frame with a
            // parent marks the sitting down, and comparing that parent with the seats tells which
            // one was taken.
            if (t.seated < 0.0 && parent != nullptr) {
                t.seated = now;
                for (size_t s = 0; s < ride->RideSeats.size(); ++s)
                    if (parent == &ride->RideSeats[s]->transform()) t.seat = static_cast<int>(s);
            }
            if (parent != nullptr) {
                seatedNow += 1;
                if (!IsSeatedPose(v)) seatedPoseBreaks += 1;
            }
            // The count goes up as the ride ends. Position, state and next ride are read on that
            // same frame, before the visitor walks away from the exit point.
            if (v->RidesTaken == 1) {
                t.ended = now;
                t.fromExitPoint = FlatDistance(v->transform()->Position(), ride->ExitPoint->transform().Position());
                t.after = v->NpcActiveState;
                t.next = v->CurrentAssignedRide;
                EXPECT_EQ(v->transform()->Parent(), nullptr);
                // The second rider has already picked its next ride by now. Raising each other
                // line's total to its number of places makes them all look full, so the third
                // rider, who finishes later, finds no room.
                if (i == 1) {
                    // From now on no other ride's line has room.
                    for (const auto& other : launch.park->AvailableRidesInPark)
                        if (other.Get() != ride)
                            for (const auto& c : other->AvailableRidesTicketCounter)
                                c->TotalRidersInList = static_cast<int>(c->BuyerLinePos.size());
                }
            }
        }
        // Looks only at the time before the second rider sits down. Later on a single rider can be
        // left seated while emojis from the fuller ride are still around, which is allowed.
        if (seatedNow == 1 && counter->OccupiedTotalSeats == 1 && track[1].seated < 0.0)
            emojisWithOneSeated |= !ride->EmojiList.empty();
        if (seatedNow >= 2) emojisWithTwoSeated |= !ride->EmojiList.empty();
    }

    for (size_t i = 0; i < riders.size(); ++i) {
        SCOPED_TRACE("rider " + std::to_string(i));
        const Track& t = track[i];
        ASSERT_GE(t.served, 0.0);
        ASSERT_GE(t.seated, 0.0);
        ASSERT_GE(t.ended, 0.0);
        EXPECT_EQ(t.seat, static_cast<int>(i));
        // Sitting down follows 1.5 seconds after being served, and the ride time runs from each
        // rider's own seating rather than from a common start. The tolerance covers times being
        // sampled once per frame.
        EXPECT_NEAR(t.seated - t.served, 1.5, 0.02);
        EXPECT_NEAR(t.ended - t.seated, rideTime, 0.02);
        EXPECT_LT(t.fromExitPoint, 0.05f);
        if (i > 0) {
            EXPECT_GT(t.served, track[i - 1].served);
        }
    }
    EXPECT_EQ(seatedPoseBreaks, 0);
    EXPECT_FALSE(emojisWithOneSeated);
    EXPECT_TRUE(emojisWithTwoSeated);
    EXPECT_EQ(counter->OccupiedTotalSeats, 0);
    EXPECT_TRUE(ride->EmojiList.empty());
    // The seats are empty again, yet the seat number stays at 3. It tracks whose turn is next and
    // does not go back when riders leave.
    EXPECT_EQ(counter->SeatNumber, 3);

    EXPECT_EQ(track[0].after, NpcController::ExitingPark);
    EXPECT_EQ(track[1].after, NpcController::GoingTowardRide);
    ASSERT_NE(track[1].next.Get(), nullptr);
    EXPECT_NE(track[1].next.Get(), ride);
    EXPECT_EQ(track[2].after, NpcController::EnteringBuffer);
    EXPECT_TRUE(Holds(launch.park->InsideParkBuffer, riders[2]));

    // The leaver walks to the exit and is gone from the park's lists.
    for (int frame = 0; frame < 60 * 40 && leaver.Get() != nullptr; ++frame) launch.world.Step();
    EXPECT_EQ(leaver.Get(), nullptr);
    // Three visitors were added to each list, so two remaining means only the leaver was removed.
    // The buffered visitor still counts as available.
    EXPECT_EQ(launch.park->TotalNPCListInPark.size(), 2u);
    EXPECT_EQ(launch.park->AvailableNPC.size(), 2u);
    EXPECT_TRUE(Holds(launch.park->TotalNPCListInPark, riders[1]));
    EXPECT_TRUE(Holds(launch.park->AvailableNPC, riders[2]));
}

}  // namespace

TEST(VisitorServing, RidersTakeTheNextSeatInTurnRideTheRideTimeAndMoveOnOrLeave) {
    for (const char* counter : {"ChairSwingCounter1", "CarouselCounter1"}) {
        SCOPED_TRACE(counter);
        RideThroughCounter(counter);
    }
}

TEST(VisitorServing, CandyIsHeldAtTheStandForTheRideTimeAndUntilTheNextRideSeatIsLeft) {
    ServingLaunch launch;
    TicketCounter* stand = launch.Counter("CottonCandyCounter");
    TicketCounter* chairCounter = launch.Counter("ChairSwingCounter1");
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(chairCounter, nullptr);
    RideManager* activity = stand->rideManager.Get();
    RideManager* chairSwing = chairCounter->rideManager.Get();
    ASSERT_TRUE(activity != nullptr && activity->isActivity);
    // The only ride left to choose after the candy is the chair swing.
    launch.park->AvailableRidesInPark = {engine::Handle<RideManager>(activity), engine::Handle<RideManager>(chairSwing)};
    // The chair swing needs its manager now, or the visitor would queue there without being served
    // once the candy is finished.
    ASSERT_TRUE(launch.HireManagerAt(chairCounter));

    const std::vector<NpcController*> line = launch.Queue(stand, 1);
    NpcController* v = line.front();
    ASSERT_TRUE(v->inQueue);
    // Candy and chair swing use two of the three rides. One is left over, so the visitor stays in
    // the park and its pointers remain valid for the last checks.
    v->totalRides = 3;
    engine::SceneObject* rig = v->RigObject.Get();
    engine::SceneObject* candy = v->HoldingObject.Get();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(candy, nullptr);
    EXPECT_FALSE(rig->activeSelf());
    // Searches inactive objects too, as the rig is still switched off. Without this the later
    // checks for stripped physics parts could pass on a rig that never had any.
    ASSERT_FALSE(rig->GetComponentsInChildren<engine::RigidBody>(true).empty());
    stand->activityOnce = true;
    ASSERT_TRUE(launch.HireManagerAt(stand));

    for (int frame = 0; frame < 600 && v->NpcActiveState != NpcController::InRide; ++frame) launch.world.Step();
    ASSERT_EQ(v->NpcActiveState, NpcController::InRide);
    const double served = static_cast<double>(engine::Time::time());
    const engine::Vec3 servedAt = v->transform()->Position();
    launch.world.Step();  // the stripped rig components are gone at the end of the frame
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_TRUE(candy->activeSelf());
    EXPECT_EQ(AnimatorOf(v)->GetLayerWeight(1), 1.0f);
    EXPECT_TRUE(rig->GetComponentsInChildren<engine::BoxCollider>(true).empty());
    EXPECT_TRUE(rig->GetComponentsInChildren<engine::CharacterJoint>(true).empty());
    EXPECT_TRUE(rig->GetComponentsInChildren<engine::RigidBody>(true).empty());
    const auto* renderer = candy->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_FALSE(renderer->materials.empty());
    // Any of the visitor's own candy materials is accepted, because the test does not fix which
    // one is picked.
    EXPECT_TRUE(std::find(v->CottonCandyMaterials.begin(), v->CottonCandyMaterials.end(), renderer->materials.front()) !=
                v->CottonCandyMaterials.end());

    // Standing at the stand for the ride time.
    float strayed = 0.0f;
    for (int frame = 0; frame < 600 && v->RidesTaken == 0; ++frame) {
        strayed = std::max(strayed, FlatDistance(v->transform()->Position(), servedAt));
        launch.world.Step();
    }
    ASSERT_EQ(v->RidesTaken, 1);
    // The time runs from being served, with no 1.5 second delay as at a seated ride, because the
    // visitor stays standing where it was.
    EXPECT_NEAR(static_cast<double>(engine::Time::time()) - served, static_cast<double>(activity->RideTime), 0.02);
    EXPECT_LT(strayed, 0.5f);
    EXPECT_FALSE(stand->activityOnce);
    EXPECT_EQ(v->CurrentAssignedRide.Get(), chairSwing);
    EXPECT_EQ(v->NpcActiveState, NpcController::GoingTowardRide);
    EXPECT_FALSE(InLine(stand, v));

    // Still holding it through the walk and the ride, put away when the seat is left.
    bool seated = false;
    bool heldThroughout = true;
    for (int frame = 0; frame < 60 * 40 && v->RidesTaken == 1; ++frame) {
        launch.world.Step();
        // On the frame the seat is left the candy is already put away. Checking it then would
        // wrongly turn heldThroughout false.
        if (v->RidesTaken != 1) break;
        seated |= v->transform()->Parent() != nullptr;
        heldThroughout &= rig->activeSelf() && candy->activeSelf() && AnimatorOf(v)->GetLayerWeight(1) == 1.0f;
    }
    // Shows that the visitor really sat in the chair swing, so the held check covered the ride as
    // well as the walk.
    EXPECT_TRUE(seated);
    EXPECT_TRUE(heldThroughout);
    ASSERT_EQ(v->RidesTaken, 2);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_FALSE(candy->activeSelf());
    EXPECT_EQ(AnimatorOf(v)->GetLayerWeight(1), 0.0f);
}

TEST(VisitorServing, OnboardingHookRunsOnlyBeforeTheTutorialEndsWithNobodyReservedAndOnce) {
    ServingLaunch launch;
    TicketCounter* counter = launch.Counter("ChairSwingCounter1");
    ASSERT_NE(counter, nullptr);
    RideManager* ride = counter->rideManager.Get();
    const std::string event = "user_given_tickets_after_counter1";

    struct Case {
        int tutorial;
        int reserved;
        bool once;
        bool runs;
    };
    // Only the first row meets all the conditions. Each of the others breaks exactly one: the
    // tutorial is over, someone is still reserved, or the hook has already run.
    const Case cases[] = {
        {0, 0, false, true},
        {1, 0, false, false},
        {0, 1, false, false},
        {0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tutorial " + std::to_string(c.tutorial) + ", reserved " + std::to_string(c.reserved) +
                     (c.once ? ", already run" : ""));
        NpcController* v = launch.SpawnVisitor();
        // The flag is raised first so that the clearing can be seen. This step has to come before
        // the case's own value is set, or the visitor's first frame would wipe that value.
        NpcController::isOnceForTutorial = true;
        launch.world.Step();  // its first frame clears the class-wide flag
        EXPECT_FALSE(NpcController::isOnceForTutorial);
        // The ride's end is called directly, so the counter, ride and seat count that serving
        // would have filled in are set by hand.
        v->mTicketCounter = counter;
        v->mRideManager = ride;
        v->CurrentAssignedRide = ride;
        counter->OccupiedTotalSeats = 1;
        counter->TotalRidersInList = c.reserved;
        engine::Prefs::SetInt("Tutorial", c.tutorial);
        NpcController::isOnceForTutorial = c.once;
        // Put back for every case, since the first one moves the step on to the ship point.
        GameConstants::SetOnboardingType("OnboardingStep", OnboardingTutorial::GoToFirstRideCounter);
        const int sentBefore = Sent(event);

        v->EndRide();
        EXPECT_EQ(Sent(event) - sentBefore, c.runs ? 1 : 0);
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial"), c.runs ? 1 : c.tutorial);
        EXPECT_EQ(GameConstants::GetOnboardingType("OnboardingStep"),
                  c.runs ? OnboardingTutorial::GoToShipPoint : OnboardingTutorial::GoToFirstRideCounter);
        // The hook raises the flag when it runs and leaves it alone otherwise, so a case that
        // started with it raised also ends that way.
        EXPECT_EQ(NpcController::isOnceForTutorial, c.runs || c.once);
    }
}

TEST(VisitorServing, FirstRiderToFinishEndsTheTutorialAndASecondFinishSendsNothingMore) {
    ServingLaunch launch;
    TicketCounter* counter = launch.Counter("ChairSwingCounter1");
    ASSERT_NE(counter, nullptr);
    RideManager* ride = counter->rideManager.Get();
    const std::string event = "user_given_tickets_after_counter1";
    std::vector<NpcController*> riders;
    for (int i = 0; i < 2; ++i) {
        NpcController* v = launch.SpawnVisitor();
        v->CurrentAssignedRide = ride;
        v->totalRides = 1;
        counter->TicketLine.emplace_back(v->gameObject());
        riders.push_back(v);
    }
    counter->TotalRidersInList = 2;
    // Both visitors get their first frame here, which clears the class-wide flag. If that happened
    // after the first finish, the second rider could run the hook again.
    launch.world.Step();
    engine::Prefs::SetInt("Tutorial", 0);
    ASSERT_FALSE(NpcController::isOnceForTutorial);
    const int sentBefore = Sent(event);

    riders[0]->StartRide(counter);
    // The half second between the two starts lets the first rider finish alone, which the checks
    // on RidesTaken below rely on.
    launch.world.RunFor(0.5);
    riders[1]->StartRide(counter);
    // Both have left the line, so nobody is reserved and that condition cannot be what stops the
    // second run.
    EXPECT_EQ(counter->TotalRidersInList, 0);
    for (int frame = 0; frame < 60 * 20 && riders[0]->RidesTaken == 0; ++frame) launch.world.Step();
    ASSERT_EQ(riders[0]->RidesTaken, 1);
    EXPECT_EQ(riders[1]->RidesTaken, 0);
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial"), 1);
    EXPECT_EQ(GameConstants::GetOnboardingType("OnboardingStep"), OnboardingTutorial::GoToShipPoint);
    EXPECT_EQ(Sent(event) - sentBefore, 1);

    // Even with the saved flag cleared again, the class-wide flag keeps the hook from a rerun.
    engine::Prefs::SetInt("Tutorial", 0);
    for (int frame = 0; frame < 60 * 5 && riders[1]->RidesTaken == 0; ++frame) launch.world.Step();
    ASSERT_EQ(riders[1]->RidesTaken, 1);
    EXPECT_EQ(Sent(event) - sentBefore, 1);
    // The hook would have set this to 1, so a remaining 0 confirms that it did not run, on top of
    // the unchanged event count.
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial"), 0);
}
