// The park's visitor flow on the real park scene: the paced gate stream, lines in order, the type
// shares, the inside buffer and its hand-over to rides, refused requests, arrivals, and a long
// run in which every visitor is in exactly one place at every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/PlayChecks.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathFollower.h"
#include "park/core/GameConstants.h"
#include "park/money/MoneyStockPile.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockQueue.h"
#include "support/ParkLaunch.h"
#include "support/PlayerDriver.h"

namespace {

// What a launch finds saved: how many segments are open, how many visitors wait outside and
// inside, and which counters have a hired manager. Each entry in managers is the counter's name,
// which is appended to the "ManagerUnlock" key.
struct FlowSetup {
    int segments = 3;  // chair swing, cotton candy, carousel
    int outside = 0;
    int inside = 0;
    std::vector<std::string> managers;
};

// The park scene started from a FlowSetup and stepped once. Times in these tests count from that
// first frame, and visitors and counters belong to the loaded scene.
struct FlowLaunch {
    engine::World world;
    ParkManager* park = nullptr;
    double firstFrame = 0.0;

    explicit FlowLaunch(const FlowSetup& setup) {
        park_test::SetPastTheTutorial();
        // These values must be saved before the scene loads, because it takes its open rides and
        // visitor counts from them at the start.
        engine::Prefs::SetInt("UnlockedSegments", setup.segments);
        engine::Prefs::SetInt("OuterBufferValue", setup.outside);
        engine::Prefs::SetInt("InsideBufferValue", setup.inside);
        for (const std::string& m : setup.managers) engine::Prefs::SetInt("ManagerUnlock" + m, 1);
        park_test::KeepAdvertisingManager(world);
        park = park_test::LoadPark(world);
        world.Step();
        // Taken after the first step, so the launch itself does not shift the expected request
        // times.
        firstFrame = static_cast<double>(engine::Time::time());
    }

    TicketCounter* Counter(const std::string& name) {
        return park_test::FindCounter(world, name);
    }

    RideManager* Ride(const std::string& name) {
        // Returns the first open ride whose object name contains the text. A ride that has not
        // been bought gives null, so callers check the result before using it.
        for (const auto& r : park->AvailableRidesInPark)
            if (r && r->gameObject()->name.find(name) != std::string::npos) return r.Get();
        return nullptr;
    }

    double Now() const { return static_cast<double>(engine::Time::time()) - firstFrame; }
};

template <class T>
int CountOf(const std::vector<engine::Handle<T>>& list, const T* item) {
    // Returns a count instead of a yes or no, so a visitor entered twice in the same list shows up
    // as 2. The cast is there only because handles are made from a pointer to non-const.
    return static_cast<int>(std::count(list.begin(), list.end(), engine::Handle<T>(const_cast<T*>(item))));
}

engine::Transform* TargetOf(const NpcController& v) {
    // Gives null both for a visitor without a destination setter and for one without a target.
    const engine::DestinationSetter* setter = v.mNpcDestinationSetter.Get();
    return setter != nullptr ? setter->Target() : nullptr;
}

// Everything that is wrong with where the visitors are (the check every autoplayed frame runs).
std::string PlaceProblems(engine::World& world, const ParkManager& park) { return VisitorPlaceProblems(world, park); }

// Height is ignored, so a difference in level between a visitor and its spot does not count.
float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST(VisitorFlow, GateStreamSendsOneVisitorEveryOneAndAHalfSecondsUpToFivePerGate) {
    FlowLaunch launch({.outside = 30});
    ParkManager* park = launch.park;
    ASSERT_EQ(park->OutsideParkBuffer.size(), 30u);
    ASSERT_EQ(park->EntryTicketCounters.size(), 2u);

    // Requests go out at the stream's pace; a request that draws a gate just filled is refused
    // and that visitor stays first outside for the next request.
    std::vector<double> requests;
    int asked = park->NpcAtTheGate;
    while (launch.Now() < 30.0) {
        launch.world.Step();
        // NpcAtTheGate counts requests, and a refused one adds to it too, so each rise marks a
        // request going out and not an admission.
        if (park->NpcAtTheGate > asked) requests.push_back(launch.Now());
        asked = park->NpcAtTheGate;
    }
    // The tenth request is due at 2.5 + 9 * 1.5 = 16 seconds, so the run continues for 14 more
    // seconds in which an eleventh would show.
    ASSERT_EQ(requests.size(), 10u);  // five per gate; nobody serves, so the stream stops there
    const double frame = 1.0 / 60.0;
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_NEAR(requests[i], 2.5 + 1.5 * static_cast<double>(i), frame) << i;
    EXPECT_EQ(park->NpcAtTheGate, 10);
    // Derived from who has left the outside buffer, then compared below with those actually
    // standing in a line, so a visitor lost on the way would make the two differ.
    const int admitted = 30 - static_cast<int>(park->OutsideParkBuffer.size());
    EXPECT_GE(admitted, 8);
    EXPECT_LE(admitted, 10);

    // Each admitted visitor stands on the line spot of its place in its gate's line.
    int standing = 0;
    for (const auto& g : park->EntryTicketCounters) {
        EXPECT_LE(g->TicketLine.size(), g->BuyerLinePos.size());
        // The gate reserves a place as soon as a request is granted, so this equality shows that
        // no reservation is left without a visitor.
        EXPECT_EQ(g->InLineGateCounter, static_cast<int>(g->TicketLine.size()));
        for (size_t i = 0; i < g->TicketLine.size(); ++i) {
            const NpcController* v = g->TicketLine[i]->GetComponent<NpcController>();
            EXPECT_TRUE(v->inQueue);
            EXPECT_EQ(v->NpcActiveState, NpcController::InQueue);
            // The place in the line picks the spot, so a swapped or skipped place fails even when
            // the line has the right length. The margin allows for stopping slightly short.
            EXPECT_LT(FlatDistance(v->transform()->Position(), g->BuyerLinePos[i]->transform().Position()), 0.3f);
            ++standing;
        }
    }
    EXPECT_EQ(standing, admitted);
    EXPECT_EQ(PlaceProblems(launch.world, *park), "");
}

TEST(VisitorFlow, TypeSharesFollowListPositions) {
    const struct {
        // The counts fit shares of 10, 15, 25 and 35 percent, each rounded down, with the
        // remainder Low. For 45 that is 4.5, 6.75, 11.25 and 15.75, so 4, 6, 11 and 15, leaving 9.
        // For a single visitor every share rounds to 0 and it becomes Low.
        int n;
        int elite, upper, average, middle, low;
    } cases[] = {{45, 4, 6, 11, 15, 9}, {9, 0, 1, 2, 3, 3}, {1, 0, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // This launch has no saved visitors, so the types counted are those of the c.n spawned by
        // hand.
        FlowLaunch launch({.segments = 2});
        ParkManager* park = launch.park;
        park->NumberOfNpcsToSpawn = c.n;
        park->InstantiateNPC();
        park->CalculateTypesOfNpcs();
        std::map<int, int> counts;
        NpcController::NpcType previous = NpcController::Elite;
        for (const auto& v : park->AvailableNPC) {
            counts[v->npcType] += 1;
            // The enum runs from Elite upwards to Low, so the values may only stay level or rise
            // along the list.
            EXPECT_GE(v->npcType, previous);  // by position: the earliest visitors get the best types
            previous = v->npcType;
        }
        // Reading a type nobody has gives 0, because the map creates the missing entry.
        EXPECT_EQ(counts[NpcController::Elite], c.elite);
        EXPECT_EQ(counts[NpcController::UpperAverage], c.upper);
        EXPECT_EQ(counts[NpcController::Average], c.average);
        EXPECT_EQ(counts[NpcController::Middle], c.middle);
        EXPECT_EQ(counts[NpcController::Low], c.low);
        // With two open rides the number of rides follows the type.
        const std::map<int, int> rides{{NpcController::Elite, 3}, {NpcController::UpperAverage, 3},
                                       {NpcController::Average, 1}, {NpcController::Middle, 1}, {NpcController::Low, 1}};
        // Elite and UpperAverage visitors get 3 rides with only two open, so the number of rides
        // is not capped by the number of rides to choose from.
        for (const auto& v : park->AvailableNPC) EXPECT_EQ(v->totalRides, rides.at(v->npcType));
    }
}

TEST(VisitorFlow, RefusedGateRequestKeepsTheVisitorFirstOutside) {
    // Every gate flagged full, or full without the flag yet: the visitor is refused and asked again.
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "gates flagged occupied" : "gates full, not flagged");
        FlowLaunch launch({.outside = 3});
        ParkManager* park = launch.park;
        // Two ways of being full are set up: the flag alone, or every place reserved while the
        // flag still says free.
        for (const auto& g : park->EntryTicketCounters) {
            g->isOccupied = flagged;
            if (!flagged) g->InLineGateCounter = static_cast<int>(g->BuyerLinePos.size());
        }
        NpcController* first = park->OutsideParkBuffer.front().Get();
        // The request is made by hand before the stream sends its first one at 2.5 seconds, so the
        // single request counted below is this one.
        first->BeforeEnterParkCheckGateCounter();
        EXPECT_EQ(park->OutsideParkBuffer.front().Get(), first);
        EXPECT_EQ(park->OutsideParkBuffer.size(), 3u);
        EXPECT_FALSE(first->inLine);
        EXPECT_EQ(first->NpcActiveState, NpcController::OutsidePark);
        EXPECT_EQ(park->NpcAtTheGate, 1);
        EXPECT_TRUE(park->ticketCounterNotOccupiedlist.empty());
        // In the unflagged round the request itself has to mark the gates it found full.
        for (const auto& g : park->EntryTicketCounters) EXPECT_TRUE(g->isOccupied);

        // Room again: the next request admits it, at one gate only.
        for (const auto& g : park->EntryTicketCounters) {
            // Both the flag and the reserved count are cleared, since either one alone can make a
            // gate refuse.
            g->isOccupied = false;
            g->InLineGateCounter = 0;
        }
        first->BeforeEnterParkCheckGateCounter();
        EXPECT_TRUE(first->inLine);
        EXPECT_EQ(first->NpcActiveState, NpcController::GoingTowardsParkTicketCounter);
        EXPECT_EQ(park->OutsideParkBuffer.size(), 2u);
        int admitted = 0;
        for (const auto& g : park->EntryTicketCounters) admitted += g->InLineGateCounter;
        // The sum over both gates shows that one visitor reserves one place, not a place at each
        // gate.
        EXPECT_EQ(admitted, 1);
        EXPECT_EQ(PlaceProblems(launch.world, *park), "");
    }
}

TEST(VisitorFlow, InsideSpawnFillsTheBufferThenSendsThoseThatFitToRides) {
    FlowLaunch launch({.inside = 10});
    ParkManager* park = launch.park;
    ASSERT_EQ(park->AvailableRidesInPark.size(), 3u);
    // The spawn is done just after one second, and visitors are handed to rides about a second
    // later. Stopping at 1.05 catches the buffer full with nobody sent yet; other tests use 2.1 to
    // get past the hand-over.
    launch.world.RunFor(1.05);
    ASSERT_EQ(park->TotalNPCListInPark.size(), 10u);
    EXPECT_EQ(park->InsideParkBuffer.size(), 10u);
    EXPECT_EQ(park->InsideBufferCount->text, "Inside: 10");
    EXPECT_EQ(park->BufferPosIndex, 10);  // one buffer point each, in turn
    EXPECT_TRUE(park->AvailableNPC.empty());

    launch.world.RunFor(1.0);
    int reserved = 0;
    for (const auto& r : park->AvailableRidesInPark)
        for (const auto& c : r->AvailableRidesTicketCounter) reserved += c->TotalRidersInList;
    const int sent = 10 - static_cast<int>(park->InsideParkBuffer.size());
    EXPECT_GT(sent, 0);
    EXPECT_EQ(reserved, sent);
    // Those left behind have a ride in mind but found no place at it.
    for (const auto& v : park->InsideParkBuffer) EXPECT_NE(v->CurrentAssignedRide.Get(), nullptr);
    // This label stays at 10 although some have left the buffer: visitors heading for a ride are
    // still in the park.
    EXPECT_EQ(park->OutsideBufferCount->text, "10");
    EXPECT_EQ(PlaceProblems(launch.world, *park), "");
}

TEST(VisitorFlow, InsideSpawnOfNobodyStillRefreshesTheCount) {
    FlowLaunch launch({.inside = 0});
    ParkManager* park = launch.park;
    // A text the park would not write, so the "0" below proves that the sequence refreshed the
    // label.
    park->OutsideBufferCount->text = "stale";
    park->numberOfObjectsInsideBuffer = 0;
    park->StartSequence(park->InstantiateNpcInsideBuffer());
    // Long enough for both stages, the spawn and the hand-over after it.
    launch.world.RunFor(2.1);
    EXPECT_TRUE(park->TotalNPCListInPark.empty());
    EXPECT_EQ(park->OutsideBufferCount->text, "0");
}

TEST(VisitorFlow, BufferVisitorLeavesForARideCounterOnlyWhenItHasAPlace) {
    FlowLaunch launch({.inside = 3});
    ParkManager* park = launch.park;
    launch.world.RunFor(1.05);
    ASSERT_EQ(park->InsideParkBuffer.size(), 3u);
    RideManager* carousel = launch.Ride("Carousel");
    ASSERT_NE(carousel, nullptr);
    TicketCounter* counter = carousel->AvailableRidesTicketCounter.front().Get();
    NpcController* visitor = park->InsideParkBuffer.front().Get();
    // The ride is set by hand so that the outcome depends on the counter's places and not on a
    // random choice.
    visitor->CurrentAssignedRide = carousel;

    counter->TotalRidersInList = static_cast<int>(counter->BuyerLinePos.size());  // every place reserved
    visitor->MoveNpcFromBufferToRide(0);
    // Exactly one entry: a refused visitor neither leaves the buffer nor gets added to it again.
    EXPECT_EQ(CountOf(park->InsideParkBuffer, visitor), 1);
    EXPECT_EQ(visitor->NpcActiveState, NpcController::EnteringBuffer);

    counter->TotalRidersInList = 0;
    visitor->MoveNpcFromBufferToRide(0);
    EXPECT_EQ(CountOf(park->InsideParkBuffer, visitor), 0);
    EXPECT_EQ(visitor->NpcActiveState, NpcController::GoingTowardNewQueueOfRide);
    // The place is reserved at the call, before the visitor walks, so later callers already see it
    // as taken.
    EXPECT_EQ(counter->TotalRidersInList, 1);
    EXPECT_EQ(park->InsideBufferCount->text, "Inside: " + std::to_string(park->InsideParkBuffer.size()));
}

TEST(VisitorFlow, NewlyBoughtRideCallsBufferedVisitorsOneEveryOneAndAHalfSeconds) {
    FlowLaunch launch({.segments = 1, .inside = 8});
    ParkManager* park = launch.park;
    // Nobody serves the chair swing here, so its five places stay taken and the other three
    // visitors have nowhere to go.
    launch.world.RunFor(2.1);  // five fill the chair swing's line, three wait
    ASSERT_EQ(park->InsideParkBuffer.size(), 3u);
    ASSERT_EQ(park->CurrentSegment, 1);
    park->UnlockSegment(true);  // the candy stand
    RideManager* candy = launch.Ride("CottonCandy");
    ASSERT_NE(candy, nullptr);
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i) {
        // Each count is read before the wait. The first already shows 2, not 3, because the
        // purchase itself calls one visitor and the others follow at 1.5 second steps.
        counts.push_back(park->InsideParkBuffer.size());
        launch.world.RunFor(1.5);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 1, 0, 0}));
    // All three reserved a place at the candy stand, so emptying the buffer lost nobody.
    EXPECT_EQ(candy->AvailableRidesTicketCounter.front()->TotalRidersInList, 3);
    EXPECT_EQ(PlaceProblems(launch.world, *park), "");
}

TEST(VisitorFlow, NewlyBoughtRideCounterTakesUpToFiveBufferedVisitors) {
    FlowLaunch launch({.segments = 1, .inside = 15});
    ParkManager* park = launch.park;
    launch.world.RunFor(2.1);
    // Five of the fifteen took the places at the first counter, leaving ten in the buffer.
    ASSERT_EQ(park->InsideParkBuffer.size(), 10u);
    UnlockQueue* queue = nullptr;
    // Handles are tested before use because a queue may have no ticket counter assigned.
    for (UnlockQueue* q : launch.world.FindAll<UnlockQueue>())
        if (q->CurrentTicketCounter && q->CurrentTicketCounter->gameObject()->name == "ChairSwingCounter2") queue = q;
    ASSERT_NE(queue, nullptr);
    // Zeroing the price and calling Build skips the payment, so the calls start from a known
    // moment.
    queue->QueueRemainPrice = 0;
    queue->Build();
    TicketCounter* second = queue->CurrentTicketCounter.Get();
    std::vector<size_t> counts;
    for (int i = 0; i < 7; ++i) {
        counts.push_back(park->InsideParkBuffer.size());
        launch.world.RunFor(2.5);
    }
    // Five visitors leave, the first at the build itself, and then the count rests at 5 because
    // the new counter's five places are reserved.
    EXPECT_EQ(counts, (std::vector<size_t>{9, 8, 7, 6, 5, 5, 5}));
    EXPECT_EQ(second->TotalRidersInList, 5);
    EXPECT_EQ(PlaceProblems(launch.world, *park), "");
}

TEST(VisitorFlow, ArrivalFiresOncePerRisingEdgeWithOneEffectPerNewSpot) {
    FlowLaunch launch({.inside = 1});
    ParkManager* park = launch.park;
    launch.world.RunFor(1.05);
    ASSERT_EQ(park->InsideParkBuffer.size(), 1u);
    NpcController* visitor = park->InsideParkBuffer.front().Get();
    // Without a ride and with the sequences stopped, nothing calls the visitor away from its
    // buffer spot during the test.
    visitor->CurrentAssignedRide = engine::Handle<RideManager>();
    park->StopAllSequences();
    // Effects are kept for the count here.
    visitor->endOfPathEffect->GetComponent<engine::ParticleSystem>()->lifetime = 0.0f;
    const auto effects = [&] {
        int n = 0;
        // Spawned effects are recognised by a name that begins with the original's, so any ending
        // added to a copy's name does not matter. The comparison adds 1 for each match.
        for (const engine::ParticleSystem* p : launch.world.FindAll<engine::ParticleSystem>())
            n += p->gameObject()->name.rfind(visitor->endOfPathEffect->name, 0) == 0;
        return n;
    };
    const engine::PathFollower* follower = visitor->mAiPath.Get();
    for (int i = 0; i < 1200 && !follower->reachedEndOfPath(); ++i) launch.world.Step();
    ASSERT_TRUE(follower->reachedEndOfPath());
    // One more frame, so the visitor has surely seen the follower's flag before its reaction is
    // checked.
    launch.world.Step();
    EXPECT_EQ(effects(), 1);
    EXPECT_FALSE(follower->canMove);
    EXPECT_TRUE(visitor->IsInvoking("RunBufferAnimation"));
    const engine::Vec3 spot = visitor->transform()->Position();
    EXPECT_LT(FlatDistance(visitor->lastTarget, spot), 0.3f);  // where it stood when it arrived

    // Standing on: the flag stays set, no new arrival.
    launch.world.RunFor(5.0);
    EXPECT_EQ(effects(), 1);

    // Sent to a spot 0.5 away: it arrives again, without a new effect so close to the last.
    engine::SceneObject* near = launch.world.CreateObject("NearSpot");
    near->transform().SetPosition(spot + engine::Vec3{0.5f, 0.0f, 0.0f});
    // Arriving switched the follower's movement off, so it has to be enabled again or the new
    // target would not be walked to.
    visitor->EnableAiComponents();
    visitor->SetTarget(&near->transform());
    // This waits on the distance and not on the follower's flag, which may still be set from the
    // first arrival.
    for (int i = 0; i < 600 && FlatDistance(visitor->transform()->Position(), near->transform().Position()) > 1e-3f; ++i)
        launch.world.Step();
    EXPECT_LT(FlatDistance(visitor->transform()->Position(), near->transform().Position()), 1e-3f);
    EXPECT_EQ(effects(), 1);
}

TEST(VisitorFlow, LeavingVisitorIsRemovedFromTheParkAtTheExit) {
    FlowLaunch launch({.inside = 1});
    ParkManager* park = launch.park;
    launch.world.RunFor(1.05);
    NpcController* visitor = park->InsideParkBuffer.front().Get();
    park->StopAllSequences();
    // Taken out by hand, as the visitor would be when called to a ride. With no rides left,
    // NextRide then sends it to the exit.
    park->RemoveFromInsideBuffer(visitor);
    visitor->totalRides = 0;
    visitor->NextRide();
    EXPECT_EQ(visitor->NpcActiveState, NpcController::ExitingPark);
    // A handle turns empty when its object is destroyed, so the loop can watch for the removal;
    // the raw pointer must not be used after that.
    const engine::Handle<NpcController> gone(visitor);
    for (int i = 0; i < 60 * 60 && gone; ++i) launch.world.Step();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(park->TotalNPCListInPark.empty());
    EXPECT_EQ(park->OutsideBufferCount->text, "0");
}

// Ten minutes of play: the character serves the first gate, hired managers the second gate and
// the two rides; two more waves of visitors arrive later (the add-visitors power-up's calls).
// Counting refused gate requests (they are rare: a refill racing the stream for the last place)
// does not stall the stream: every wave gets in.
TEST(VisitorFlow, TenMinutesOfServingLoseNoVisitorAndKeepTheSavedCountsTrue) {
    FlowLaunch launch({.outside = 30,
                       .inside = 10,
                       .managers = {"MainCounter2", "ChairSwingCounter1", "CarouselCounter1", "CarouselCounter2"}});
    ParkManager* park = launch.park;
    TicketCounter* gate = launch.Counter("MainCounter1");
    ASSERT_NE(gate, nullptr);
    PlayerDriver walk(launch.world);
    // The character stays in the first gate's trigger for the whole run, and its presence is what
    // keeps that gate served.
    ASSERT_TRUE(walk.WalkInto(gate->gameObject()).reached);
    ASSERT_TRUE(gate->SellerAvailable);

    const std::string pileKey = gate->MoneyStackPos->GetComponent<MoneyStockPile>()->saveKeyMoney;
    const int pileBefore = engine::Prefs::GetInt(pileKey);
    // The 30 outside and 10 inside visitors from the setup; each later wave adds 25, which makes
    // 90 in the end.
    int spawned = 40, ridesFinished = 0;
    std::map<const NpcController*, int> ridesTaken;
    std::string firstProblem;
    for (int frame = 0; launch.Now() < 600.0; ++frame) {
        // At 60 frames a second these are 200 and 400 seconds, so each wave has at least 200
        // seconds to get in.
        if (frame == 60 * 200 || frame == 60 * 400) {
            park->NumberOfNpcsToSpawn = 25;
            // The visitors must exist before they can be sent towards the park, so the spawn comes
            // first.
            park->InstantiateNPC();
            park->StartTowardsParkBuffer();
            spawned += 25;
        }
        launch.world.Step();
        for (const auto& v : park->TotalNPCListInPark) {
            if (!v) continue;
            int& seen = ridesTaken[v.Get()];
            // Only the increase since the last frame is added, so rides stay in the total after
            // their visitor has gone home.
            ridesFinished += v->RidesTaken - seen;
            seen = v->RidesTaken;
        }
        // Only the first problem is kept, with its time, because later ones are often just its
        // consequences.
        if (firstProblem.empty()) {
            const std::string problems = PlaceProblems(launch.world, *park);
            if (!problems.empty()) firstProblem = "at " + std::to_string(launch.Now()) + " s: " + problems;
        }
    }
    EXPECT_EQ(firstProblem, "");
    EXPECT_TRUE(park->OutsideParkBuffer.empty()) << park->OutsideParkBuffer.size() << " never got in";
    // Ten open requests is where the stream pauses, so ending below that shows it has not jammed.
    EXPECT_LT(park->NpcAtTheGate, 5 * static_cast<int>(park->EntryTicketCounters.size()));
    EXPECT_GT(ridesFinished, 50);
    const int left = spawned - static_cast<int>(park->TotalNPCListInPark.size());
    EXPECT_GT(left, 10);  // visitors who took their rides went home
    // The first gate served its share, one bill each, into its pile's key.
    EXPECT_GT(engine::Prefs::GetInt(pileKey), pileBefore + 10);

    // The saved counts hold each buffer and the visitors on their way back to it, within the
    // start-up limits (15 inside, 45 outside).
    launch.world.RaiseFocus(false);
    const int inside = static_cast<int>(park->InsideParkBuffer.size());
    const int outside = static_cast<int>(park->OutsideParkBuffer.size());
    // The saved count may be above the buffer's size because returning visitors are included, but
    // the cap still applies. With 4 in the buffer anything from 4 to 15 passes; with 20 it must be
    // 15.
    EXPECT_GE(GameConstants::GetInsideBufferValue(), std::min(inside, 15));
    EXPECT_LE(GameConstants::GetInsideBufferValue(), 15);
    EXPECT_GE(GameConstants::GetOuterBufferValue(), std::min(outside, 45));
    EXPECT_LE(GameConstants::GetOuterBufferValue(), 45);
}

TEST(VisitorFlow, BadSceneDataIsLoggedAndTheVisitorStaysAccounted) {
    // Each case names a piece of the expected warning and an action that brings the bad data
    // about. The actions capture nothing, which lets them be stored as plain function pointers.
    const struct {
        const char* name;
        const char* logged;
        void (*act)(FlowLaunch&, NpcController&);
    } cases[] = {
        {"a ride counter past the ride's list", "has no counter 7",
         [](FlowLaunch&, NpcController& v) { v.StandInLine(7); }},
        {"a negative ride counter", "has no counter -1", [](FlowLaunch&, NpcController& v) { v.GoToRide(-1); }},
        {"no ride chosen", "has no ride to queue for",
         [](FlowLaunch&, NpcController& v) {
             v.CurrentAssignedRide = engine::Handle<RideManager>();
             v.StandInLine();
         }},
        {"a gate line without a gate", "has no gate",
         [](FlowLaunch&, NpcController& v) {
             v.mTicketCounter = engine::Handle<TicketCounter>();
             v.StandInParkLine();
         }},
        {"a gate number past the entry counters", "is not an entry counter",
         [](FlowLaunch& l, NpcController& v) { v.BeforeEnterParkCheckGateCounter(9, l.park->EntryTicketCounters[0].Get()); }},
        {"a line longer than its spots", "waits at the last one",
         [](FlowLaunch& l, NpcController& v) {
             TicketCounter* c = v.CurrentAssignedRide->AvailableRidesTicketCounter[0].Get();
             for (size_t i = 0; i < c->BuyerLinePos.size(); ++i) c->TicketLine.emplace_back(l.park->parentNpc);
             v.StandInLine(0);
             EXPECT_EQ(TargetOf(v), &c->BuyerLinePos.back()->transform());
             c->TicketLine.clear();
         }},
        {"no inside-buffer points", "no inside-buffer points",
         [](FlowLaunch& l, NpcController& v) {
             // Removed first, so the single entry found afterwards was made by MoveNpcToBuffer
             // even though there is no point to walk to.
             l.park->RemoveFromInsideBuffer(&v);
             l.park->BufferPositions.clear();
             v.MoveNpcToBuffer();
             EXPECT_EQ(CountOf(l.park->InsideParkBuffer, &v), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowLaunch launch({.segments = 1, .inside = 1});
        launch.world.RunFor(1.05);
        ASSERT_EQ(launch.park->InsideParkBuffer.size(), 1u);
        launch.park->StopAllSequences();
        NpcController* visitor = launch.park->InsideParkBuffer.front().Get();
        visitor->CurrentAssignedRide = launch.Ride("ChairSwing");
        // Capturing starts after the setup, so a warning from the launch cannot satisfy the check.
        engine::LogCapture log;
        c.act(launch, *visitor);
        EXPECT_TRUE(log.Contains(c.logged, engine::LogLevel::Warning));
        // Half a second more of play shows that the visitor also survives the frames after the bad
        // call.
        launch.world.RunFor(0.5);
        EXPECT_EQ(launch.park->TotalNPCListInPark.size(), 1u);
    }
}

TEST(VisitorFlow, RiderWhoseSeatIsGoneRidesStandingAndMovesOn) {
    FlowLaunch launch({.segments = 1, .inside = 1, .managers = {"ChairSwingCounter1"}});
    ParkManager* park = launch.park;
    RideManager* swing = launch.Ride("ChairSwing");
    ASSERT_NE(swing, nullptr);
    // Only the seat objects are destroyed; the ride's list keeps its length, so the ride still
    // expects to seat riders there.
    for (auto& seat : swing->RideSeats) engine::Destroy(seat.Get());
    engine::LogCapture log;
    launch.world.RunFor(2.1);
    ASSERT_EQ(park->TotalNPCListInPark.size(), 1u);
    const engine::Handle<NpcController> rider = park->TotalNPCListInPark.front();
    // The run stops after the first finished ride or when the rider is gone. The assertion below
    // tells the two apart before the handle is used.
    for (int i = 0; i < 60 * 60 && rider && rider->RidesTaken == 0; ++i) launch.world.Step();
    EXPECT_TRUE(log.Contains("has no seat", engine::LogLevel::Warning));
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->RidesTaken, 1);
    // After the ride the visitor must not remain attached to any part of it, or it would be
    // carried along on later rounds.
    EXPECT_EQ(rider->transform()->Parent(), nullptr);
    EXPECT_EQ(PlaceProblems(launch.world, *park), "");
}

TEST(VisitorFlow, WithNoRideOpenBufferedVisitorsKeepNoRideAndStay) {
    FlowLaunch launch({.segments = 0, .inside = 4});
    ParkManager* park = launch.park;
    // This goes past the moment when buffered visitors are normally sent to rides, so staying is a
    // result and not just a matter of timing.
    launch.world.RunFor(2.1);
    ASSERT_EQ(park->InsideParkBuffer.size(), 4u);
    for (const auto& v : park->InsideParkBuffer) EXPECT_EQ(v->CurrentAssignedRide.Get(), nullptr);
    // A seat freeing at a ride nobody waits for calls nobody.
    TicketCounter* counter = launch.Counter("MainCounter1");
    // An entry gate serves as the counter here, and none of the buffered visitors has a ride that
    // could match it.
    park->SeatIsEmptyInRide(counter);
    EXPECT_EQ(park->InsideParkBuffer.size(), 4u);
    park->InsideParkBuffer.clear();
    park->ChooseRideForNpcsInsideBuffer();  // an empty buffer: nothing to do
}

TEST(VisitorFlow, BufferPointsAreUsedInTurnAndTheWaitingAnimationRunsUntilTheVisitorLeaves) {
    FlowLaunch launch({.segments = 1, .inside = 1});
    ParkManager* park = launch.park;
    launch.world.RunFor(1.05);
    park->StopAllSequences();
    NpcController* visitor = park->InsideParkBuffer.front().Get();
    park->RemoveFromInsideBuffer(visitor);
    // Three points are few enough for five moves to pass the end of the list and start over.
    park->BufferPositions.resize(3);
    park->BufferPosIndex = 0;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(park->BufferPosIndex);
        visitor->MoveNpcToBuffer();
        // Taking the visitor out after each move keeps it from piling up in the buffer as several
        // entries.
        park->RemoveFromInsideBuffer(visitor);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    visitor->MoveNpcToBuffer();

    const engine::PathFollower* follower = visitor->mAiPath.Get();
    for (int i = 0; i < 1200 && !visitor->IsInvoking("RunBufferAnimation"); ++i) launch.world.Step();
    ASSERT_TRUE(visitor->IsInvoking("RunBufferAnimation"));
    EXPECT_TRUE(follower->reachedEndOfPath());
    const engine::Animator* animator = visitor->mNpcAnimationController->AnimatorComponent.Get();
    // The waiting variants occupy the "State" values 4 to 9.
    const auto waiting = [&] { return animator->GetInteger("State") >= 4 && animator->GetInteger("State") <= 9; };
    // The two checks, at 2.9 and 3.1 seconds after arrival, enclose a delay of three seconds
    // before the waiting animation begins.
    launch.world.RunFor(2.9);
    EXPECT_FALSE(waiting());
    launch.world.RunFor(0.2);
    EXPECT_TRUE(waiting());
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) {
        launch.world.RunFor(10.0);
        EXPECT_TRUE(waiting());
        draws.push_back(animator->GetInteger("State"));
    }
    // Two draws in a row may well be equal, so this asks only for one of the later ones to differ
    // from the first.
    EXPECT_GT(std::count_if(draws.begin(), draws.end(), [&](int d) { return d != draws.front(); }), 0);

    // Called to a ride: the waiting animation stops.
    visitor->CurrentAssignedRide = launch.Ride("ChairSwing");
    // Leaving has to cancel the repeating animation call, or a later repeat would put a walking
    // visitor back into a waiting pose.
    visitor->GoToRideFromBuffer();
    EXPECT_FALSE(visitor->IsInvoking("RunBufferAnimation"));
    EXPECT_EQ(visitor->NpcActiveState, NpcController::GoingTowardRide);
    EXPECT_EQ(CountOf(park->InsideParkBuffer, visitor), 0);
}

TEST(VisitorFlow, HeadingToAFullRideCounterChangesNothingButTheQueueFlag) {
    FlowLaunch launch({.segments = 1, .inside = 1});
    ParkManager* park = launch.park;
    launch.world.RunFor(1.05);
    park->StopAllSequences();
    NpcController* visitor = park->InsideParkBuffer.front().Get();
    RideManager* swing = launch.Ride("ChairSwing");
    TicketCounter* counter = swing->AvailableRidesTicketCounter.front().Get();
    counter->TotalRidersInList = static_cast<int>(counter->BuyerLinePos.size());
    visitor->CurrentAssignedRide = swing;
    // The counter number is fixed because GoToRide is called without one and would otherwise use
    // whatever was drawn before.
    visitor->randomCounterNo = 0;
    // The flag and the movement are set to the opposite of what is expected afterwards, so the
    // checks show real changes.
    visitor->inQueue = true;
    visitor->mAiPath->canMove = false;
    engine::Transform* before = TargetOf(*visitor);
    visitor->GoToRide();
    EXPECT_FALSE(visitor->inQueue);
    EXPECT_TRUE(visitor->mAiPath->canMove);
    EXPECT_EQ(visitor->NpcActiveState, NpcController::EnteringBuffer);
    // The full count is unchanged: a refused visitor must not reserve a place beyond the last
    // spot. Its old target also stays, so it keeps heading for its buffer point.
    EXPECT_EQ(counter->TotalRidersInList, static_cast<int>(counter->BuyerLinePos.size()));
    EXPECT_EQ(TargetOf(*visitor), before);
}
