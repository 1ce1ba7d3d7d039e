// The boat passenger's walk to its seat over the deck (re-aimed at the seat every frame, seated
// by parenting on arrival) and the grid refresh over an object's collider.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "park/visitors/GraphUpdateForCollider.h"
#include "park/visitors/NavmeshAi.h"
#include "park/visitors/NpcAnimationController.h"

namespace {

using engine::Vec3;

// A passenger at the origin with its animator, driver, agent and walker, and one seat; the
// first frame has run, so the walker holds its parts.
struct Deck {
    // Members are initialised in the order written: the world comes first, and the animator,
    // driver and agent are on the passenger before the walker is added. Reordering them would
    // change what the walker can find.
    engine::World world;
    engine::SceneObject* passenger = world.CreateObject("Passenger");
    engine::Animator* animator = passenger->AddComponent<engine::Animator>();
    NpcAnimationController* driver = passenger->AddComponent<NpcAnimationController>();
    engine::NavAgent* agent = passenger->AddComponent<engine::NavAgent>();
    NavmeshAi* walker = passenger->AddComponent<NavmeshAi>();
    engine::SceneObject* seat = world.CreateObject("Seat");

    // Places the seat and sets the stopping distance before the first frame, so a test starts with
    // a standing passenger and a known arrival radius of 0.1.
    explicit Deck(Vec3 seatAt) {
        agent->stoppingDistance = 0.1f;
        seat->transform().SetPosition(seatAt);
        world.Step();
    }
    int State() const { return animator->GetInteger("State"); }
    // Means that the walk is over: no target is held and the agent is off. This also holds after a
    // seat was destroyed and the passenger stopped, so a test that cares about the seat checks the
    // parent as well.
    bool IsSeated() const { return walker->Target.Get() == nullptr && !agent->IsEnabled(); }
    // Returns the number of the frame in which the walk ended, counted from 1, or -1 if it did not
    // end in time. Callers therefore test for a result above 0.
    int StepUntilSeated(int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            world.Step();
            if (IsSeated()) return frame;
        }
        return -1;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(DeckWalker, StandsIdleUntilGivenASeatThenWalksTowardIt) {
    Deck deck({4, 0, 0});
    EXPECT_EQ(deck.State(), 0);
    // Takes effect inside the call: the state, the target and the agent's destination are checked
    // before another frame runs. State 0 is standing and 1 is walking.
    deck.walker->SetDestination(&deck.seat->transform());
    EXPECT_EQ(deck.State(), 1);
    EXPECT_EQ(deck.walker->Target.Get(), deck.seat);
    EXPECT_EQ(deck.agent->destination(), (Vec3{4, 0, 0}));

    deck.world.Step();
    EXPECT_FALSE(deck.IsSeated());
    EXPECT_GT(deck.passenger->transform().Position().x, 0.0f);
}

// The seat is 0.05 away and the stopping distance is 0.1, so one frame is enough to arrive.
// Seating makes the seat the parent but must leave position, rotation and size in the world as
// they were.
TEST(DeckWalker, PassengerAlreadyWithinStoppingDistanceIsSeatedAtOnceKeepingItsWorldPose) {
    Deck deck({0.05f, 0, 0});
    engine::Transform& seat = deck.seat->transform();
    // The seat is turned and doubled in size on purpose. Had the passenger kept its local values
    // when parented, it would face 120 degrees instead of 30 and have a world scale of 2.
    seat.SetRotation(engine::Quat::Euler(0, 90, 0));
    seat.localScale = {2, 2, 2};
    engine::Transform& self = deck.passenger->transform();
    self.SetRotation(engine::Quat::Euler(0, 30, 0));
    const engine::Quat rotation = self.Rotation();

    deck.walker->SetDestination(&seat);
    deck.world.Step();

    EXPECT_TRUE(deck.IsSeated());
    EXPECT_EQ(self.Parent(), &seat);
    ExpectNear(self.Position(), {0, 0, 0});
    const engine::Quat now = self.Rotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared: 1 means an equal rotation whatever the sign.
    EXPECT_NEAR(std::fabs(now.x * rotation.x + now.y * rotation.y + now.z * rotation.z + now.w * rotation.w),
                1.0f, 1e-4f);
    ExpectNear(self.LossyScale(), {1, 1, 1});
    EXPECT_EQ(deck.State(), 0);
}

TEST(DeckWalker, MovingSeatIsAimedAtEveryFrameUntilArrivalAndCarriesThePassengerAfter) {
    Deck deck({3, 0, 0});
    engine::Transform& seat = deck.seat->transform();
    deck.walker->SetDestination(&seat);

    // The deck drifts for the first 40 frames, then lies still at the stop.
    for (int frame = 0; frame < 600; ++frame) {
        // Forty moves of 0.02 carry the seat 0.8 along z, well beyond the arrival radius. A walker
        // that kept its first aim would stop in the wrong place.
        if (frame < 40) seat.Translate({0, 0, 0.02f});
        deck.world.Step();
        // Must come before the two checks, since on arrival the state returns to 0 and the
        // destination is no longer renewed.
        if (deck.IsSeated()) break;
        // The seat moved before the step, so exact equality shows that the agent aims at this
        // frame's position and not the last one.
        ASSERT_EQ(deck.agent->destination(), seat.Position()) << "frame " << frame;
        ASSERT_EQ(deck.State(), 1);
    }
    ASSERT_TRUE(deck.IsSeated());
    EXPECT_EQ(deck.passenger->transform().Parent(), &seat);
    EXPECT_LE(engine::Distance(deck.passenger->transform().Position(), seat.Position()), 0.1f);
    EXPECT_EQ(deck.State(), 0);

    // Seated: the destination stays where it was and the passenger rides along.
    const Vec3 lastDestination = deck.agent->destination();
    const Vec3 before = deck.passenger->transform().Position();
    // Moving the parent by one unit must move the passenger by the same unit, although the walker
    // no longer aims at anything.
    seat.Translate({1, 0, 0});
    deck.world.Step();
    EXPECT_EQ(deck.agent->destination(), lastDestination);
    ExpectNear(deck.passenger->transform().Position(), before + Vec3{1, 0, 0});
}

TEST(DeckWalker, SeatDestroyedMidWalkEndsTheFollowingAndThePassengerStopsUnparented) {
    Deck deck({3, 0, 0});
    engine::Transform& seat = deck.seat->transform();
    deck.walker->SetDestination(&seat);
    deck.world.Step();
    // Moves the seat after the walker last aimed at it, so the final aim has to come from the
    // frame in which the seat is destroyed.
    seat.Translate({0, 0, 1});
    deck.world.Destroy(deck.seat);
    deck.world.Step();  // the walker still aims at the seat's last position, then the seat goes
    // Written out as (3, 0, 0) plus (0, 0, 1), because the seat's transform is gone after the step
    // above and may not be read.
    const Vec3 lastSeatPosition{3, 0, 1};
    EXPECT_EQ(deck.agent->destination(), lastSeatPosition);

    // The target is already empty here, so this really waits for the agent to be switched off on
    // arrival.
    ASSERT_GT(deck.StepUntilSeated(600), 0);
    EXPECT_EQ(deck.passenger->transform().Parent(), nullptr);
    EXPECT_LE(engine::Distance(deck.passenger->transform().Position(), lastSeatPosition), 0.1f);
    EXPECT_EQ(deck.State(), 0);
}

// Removes one needed part at a time and asks for a walk in five frames running. One warning in
// total is allowed, and no target, walking state or parent may result.
TEST(DeckWalker, AWalkerWithoutItsAgentOrDriverWarnsOnceAndDoesNothing) {
    struct Case {
        const char* name;
        bool withAgent;
        bool withDriver;
    };
    const Case cases[] = {{"no agent", false, true}, {"no driver", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts before the world is built, so warnings from adding the components are counted
        // too.
        engine::LogCapture log;
        engine::World world;
        engine::SceneObject* passenger = world.CreateObject("Passenger");
        auto* animator = passenger->AddComponent<engine::Animator>();
        if (c.withDriver) passenger->AddComponent<NpcAnimationController>();
        if (c.withAgent) passenger->AddComponent<engine::NavAgent>();
        auto* walker = passenger->AddComponent<NavmeshAi>();
        engine::SceneObject* seat = world.CreateObject("Seat");
        seat->transform().SetPosition({2, 0, 0});

        for (int frame = 0; frame < 5; ++frame) {
            walker->SetDestination(&seat->transform());
            world.Step();
        }
        int warnings = 0;
        for (const engine::LogLine& line : log.Lines())
            if (line.tag == "visitor" && line.level == engine::LogLevel::Warning) ++warnings;
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(walker->Target.Get(), nullptr);
        // Only walking is ruled out, as one of the cases has no driver that could set a state at
        // all.
        EXPECT_NE(animator->GetInteger("State"), 1);
        EXPECT_EQ(passenger->transform().Parent(), nullptr);
    }
}

// ---------------------------------------------------------------- grid refresh

// A 20 x 20 field of unit cells scanned while empty, so only refreshes make later boxes count.
struct Field {
    engine::World world;
    engine::NavSystem& nav = world.System<engine::NavSystem>();

    // The scan sees an empty field. A pillar added later stays unknown to the grid until an update
    // over its bounds is applied.
    Field() { nav.Scan(engine::NavGridOptions::Covering({{0, 0, 0}, {20, 2, 20}}, 1.0f)); }
    // A one-cell pillar standing on cell (x, z).
    engine::SceneObject* Pillar(int x, int z) {
        // The half-unit offsets centre the box in its cell. At 0.8 wide it leaves 0.1 free on each
        // side, so it blocks one cell and not its neighbours, and a height of 2 centred at 1 puts
        // its foot at 0.
        engine::SceneObject* o = world.CreateObject("Pillar");
        o->transform().SetPosition({static_cast<float>(x) + 0.5f, 1.0f, static_cast<float>(z) + 0.5f});
        o->AddComponent<engine::BoxCollider>()->size = {0.8f, 2.0f, 0.8f};
        return o;
    }
    bool IsBlocked(int x, int z) { return !nav.Grid()->IsWalkable(x, z); }
};

TEST(GraphRefresh, EnablingBlocksTheColliderCellsAndAppliesEveryQueuedUpdateAtOnce) {
    Field field;
    engine::SceneObject* earlier = field.Pillar(10, 10);
    // Queues an update by hand for the first pillar, which has no refresh component of its own.
    field.nav.UpdateGraphs(earlier->GetComponent<engine::Collider>()->WorldBounds());
    engine::SceneObject* pillar = field.Pillar(5, 5);

    // Adding the component enables it, and that refreshes at once without a step. It empties the
    // whole queue, so the cell at (10, 10) is blocked by the same call and the total is two.
    pillar->AddComponent<GraphUpdateForCollider>();
    EXPECT_EQ(field.nav.PendingGraphUpdates(), 0u);
    EXPECT_TRUE(field.IsBlocked(5, 5));
    EXPECT_TRUE(field.IsBlocked(10, 10));
    EXPECT_EQ(field.nav.Grid()->BlockedCount(), 2u);
}

// Disables and enables again in two ways, through the component and through its object, and
// expects the same refresh from both.
TEST(GraphRefresh, EnablingAgainRefreshesAgainOverTheColliderWhereItNowStands) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject*, GraphUpdateForCollider*)> reenable;
    };
    const Case cases[] = {
        {"component",
         [](engine::SceneObject*, GraphUpdateForCollider* refresh) {
             refresh->SetEnabled(false);
             refresh->SetEnabled(true);
         }},
        {"object",
         [](engine::SceneObject* object, GraphUpdateForCollider*) {
             object->SetActive(false);
             object->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        engine::SceneObject* pillar = field.Pillar(5, 5);
        auto* refresh = pillar->AddComponent<GraphUpdateForCollider>();
        ASSERT_TRUE(field.IsBlocked(5, 5));

        // Moves the pillar from cell 5 to cell 12. The move alone does not touch the grid, as the
        // next check shows.
        pillar->transform().Translate({7, 0, 0});
        EXPECT_FALSE(field.IsBlocked(12, 5));
        c.reenable(pillar, refresh);
        EXPECT_TRUE(field.IsBlocked(12, 5));
        EXPECT_TRUE(field.IsBlocked(5, 5));  // only the box where it stands now was refreshed
    }
}

TEST(GraphRefresh, ARequestedRefreshFreesTheCellsOfADisabledCollider) {
    Field field;
    engine::SceneObject* pillar = field.Pillar(5, 5);
    auto* refresh = pillar->AddComponent<GraphUpdateForCollider>();
    ASSERT_TRUE(field.IsBlocked(5, 5));

    // Switching the collider off leaves its cell blocked until a refresh is asked for. UpdateGraph
    // still covers the place of the disabled collider, and that is what frees the cell.
    pillar->GetComponent<engine::Collider>()->SetEnabled(false);
    EXPECT_TRUE(field.IsBlocked(5, 5));
    refresh->UpdateGraph();
    EXPECT_FALSE(field.IsBlocked(5, 5));
}

TEST(GraphRefresh, WithoutAColliderItWarnsAndQueuesNothing) {
    engine::LogCapture log;
    Field field;
    engine::SceneObject* bare = field.world.CreateObject("Bare");
    auto* refresh = bare->AddComponent<GraphUpdateForCollider>();
    refresh->UpdateGraph();
    // One warning comes from enabling the component and one from the direct call.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(field.nav.PendingGraphUpdates(), 0u);
    EXPECT_EQ(field.nav.Grid()->BlockedCount(), 0u);
}

}  // namespace
