// The hazards of a boat route on the real park scene: the barrier's traffic light, small
// obstacles that throw passengers overboard, the big obstacle that wrecks the ship and restarts
// the level, and the end trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boat/ApplyForceOnRagdoll.h"
#include "boat/BarierMechanics.h"
#include "boat/RagdollForce.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/UI.h"
#include "engine/Prefs.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "sdk/Analytics.h"
#include "content/BoatBarrierGate.h"
#include "support/BoatLaunch.h"

namespace {

using boat_test::BoatRun;
using engine::SceneObject;

// Counts exact matches, so a longer event name that contains this one does not count. The cast
// gives a signed result that compares cleanly with int literals.
int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

// The level's objects are found by the names its builder gives them.
SceneObject* InLevel(const BoatRun& run, const std::string& name) {
    // The search starts at the level running now, so a result belongs to that level and must be
    // looked up again after a restart. A name that is not found gives null.
    engine::Transform* t = run.boat->CurrentLevel->transform()->Find(name);
    return t != nullptr ? t->gameObject() : nullptr;
}

// Holds a crossing craft still over `where` (or far away), so it touches the ship or leaves it.
void Park(SceneObject* craft, engine::Vec3 where) {
    // The follower must be off before the move. Left on, it would put the craft back on its own
    // loop at the next step and end the touch that the caller wants to hold.
    craft->GetComponent<engine::SplineFollower>()->SetEnabled(false);
    craft->transform().SetPosition(where);
}

// Half a thousand units off on both ground axes, used to end a touch or to take the ship out of a
// zone.
constexpr engine::Vec3 kFarAway{500.0f, 0.0f, 500.0f};

engine::Vec3 Hull(const ShipManager* ship) { return ship->transform()->Position(); }

ShipCollisionDetection* Hazards(const ShipManager* ship) { return ship->GetComponent<ShipCollisionDetection>(); }

// A launched level with a placed ship and a known number of passengers. `aboard` keeps the order
// in which Board returned them, and the tests compare it by index with the ship's own NpcOnboard
// list. `run` is declared first because the ship and the passengers come out of it. The raw
// pointers go stale once the ship is destroyed, so tests that outlive the ship hold engine handles
// instead.
struct Shipboard {
    BoatRun run;
    ShipManager* ship = nullptr;
    std::vector<NpcController*> aboard;

    // A caller can pass its own launch to change the starting state, as the second-level test and
    // the test without advertising do. The ship is put in place before anyone boards.
    explicit Shipboard(int passengers, const boat_test::Launch& launch = {}) : run(launch) {
        ship = run.Ship();
        run.PlaceShip(ship, 0.3f);
        aboard = run.Board(ship, passengers);
    }
    // Brings the craft to the ship and not the other way round, so the ship keeps its place on the
    // route. The single step lets physics report the new contact before the caller checks its
    // effects.
    void Hit(const std::string& craftName) {
        Park(InLevel(run, craftName), Hull(ship));
        run.world.Step();
    }
    // Ends a touch begun by Hit. The step is needed because the end of a contact is noticed only
    // when the world advances.
    void Clear(const std::string& craftName) {
        Park(InLevel(run, craftName), kFarAway);
        run.world.Step();
    }
};

}  // namespace

// Follows one visit from start to end: light off, ship in the zone, lamp switched both ways, ship
// gone. The ship is moved by hand, so the test does not depend on speed or on the shape of the
// route.
TEST(Barrier, ShowsTheParksTrafficLightWhileTheShipIsInItsZoneWithTheLampItsGateSets) {
    Shipboard s(0);
    SceneObject* gate = InLevel(s.run, "Barrier1");
    ASSERT_NE(gate, nullptr);
    auto* barrier = gate->GetComponent<BarierMechanics>();
    ParkManager& park = *s.run.park;
    // The starting state is checked first, so that the true values further down can only come from
    // the ship's entry.
    EXPECT_FALSE(park.TrafficSignalUI->IsEnabled());
    EXPECT_FALSE(gate->GetComponent<engine::Animator>()->IsEnabled());

    // With the follower off the ship stays at the gate during the following steps and is not
    // pulled back to its place on the route.
    s.ship->GetComponent<engine::SplineFollower>()->SetEnabled(false);
    s.ship->transform()->SetPosition(gate->transform().Position());
    s.run.world.Step();
    EXPECT_TRUE(barrier->inTrigger);
    EXPECT_TRUE(park.TrafficSignalUI->IsEnabled());
    EXPECT_TRUE(park.TrafficSignal->gameObject()->activeSelf());
    EXPECT_TRUE(gate->GetComponent<engine::Animator>()->IsEnabled()) << "the gate runs from the first visit on";
    // Red, green and red again covers both changes of lamp. A lamp stuck on either colour fails at
    // least one round.
    for (bool red : {true, false, true}) {
        barrier->isRed = red;
        gate->GetComponent<content::BoatBarrierGate>()->SetEnabled(false);  // the lamp as set, not as the vessel moves
        s.run.world.Step();
        EXPECT_EQ(park.Red->gameObject()->activeSelf(), red);
        EXPECT_EQ(park.Green->gameObject()->activeSelf(), !red);
    }

    // Leaving switches off the canvas and the signal object. The gate's animator is not checked
    // here, because it keeps running after the first visit.
    s.ship->transform()->SetPosition(kFarAway);
    s.run.world.Step();
    EXPECT_FALSE(barrier->inTrigger);
    EXPECT_FALSE(park.TrafficSignalUI->IsEnabled());
    EXPECT_FALSE(park.TrafficSignal->gameObject()->activeSelf());
}

// A ship wrecked in a barrier's zone never leaves it: the zone must let the light go, or it keeps
// showing its own lamp over every later barrier's after the level restarts.
TEST(Barrier, AShipDestroyedInTheZoneCountsAsGoneAndTheLightGoesOff) {
    Shipboard s(0);
    SceneObject* gate = InLevel(s.run, "Barrier1");
    ASSERT_NE(gate, nullptr);
    auto* barrier = gate->GetComponent<BarierMechanics>();
    ParkManager& park = *s.run.park;
    s.ship->GetComponent<engine::SplineFollower>()->SetEnabled(false);
    s.ship->transform()->SetPosition(gate->transform().Position());
    s.run.world.Step();
    ASSERT_TRUE(barrier->inTrigger);
    ASSERT_TRUE(park.TrafficSignalUI->IsEnabled());

    // The ship is destroyed where it stands, without first moving out of the zone, so the barrier
    // has to notice the loss itself.
    engine::Destroy(s.ship->gameObject());
    // The zone has two steps to let go. The test does not require the light to be off straight
    // after the Destroy call.
    s.run.world.Step();
    s.run.world.Step();
    EXPECT_FALSE(barrier->inTrigger);
    EXPECT_FALSE(park.TrafficSignalUI->IsEnabled());
    EXPECT_FALSE(park.TrafficSignal->gameObject()->activeSelf());
}

// Clip 0 belongs to opening and clip 1 to closing, so the order of the barrier's clip list
// matters. The second half checks the reset of the first crossing vessel.
TEST(Barrier, GateSoundsPlayTheirClipsAndResetPutsTheCrossingVesselEarlyOnItsLoop) {
    Shipboard s(0);
    auto* barrier = InLevel(s.run, "Barrier1")->GetComponent<BarierMechanics>();
    barrier->PlayBarrierOpeningSound();
    EXPECT_EQ(barrier->audioSource->clip.name, barrier->clips[0].name);
    EXPECT_TRUE(barrier->audioSource->IsPlaying());
    barrier->PlayBarrierClosingSound();
    EXPECT_EQ(barrier->audioSource->clip.name, barrier->clips[1].name);

    engine::SplineFollower* vessel = barrier->MovingObstacles.front().Get();
    // 0.8 lies well outside the accepted range of 0 to 0.21, and the follower is switched off, so
    // a reset that did nothing would fail both checks.
    vessel->position = 0.8f;
    vessel->SetEnabled(false);
    barrier->ResetPosition();
    EXPECT_TRUE(vessel->IsEnabled());
    // A range is checked and not one value, so the reset may choose any place early on the loop.
    EXPECT_GE(vessel->position, 0.0f);
    EXPECT_LE(vessel->position, 0.21f);
}

TEST(SmallObstacle, ShakesAndSoundsAndThrowsTheTwoEarliestBoardedWhenAtLeastTwoAreAboard) {
    // One passenger is below the minimum of two, so nobody is thrown. Two is the smallest number
    // that loses anyone and leaves the ship empty. Five shows that the loss stops at two.
    const struct {
        int aboard;
        int thrown;
    } cases[] = {{1, 0}, {2, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aboard);
        Shipboard s(c.aboard);
        ShipCollisionDetection* hazards = Hazards(s.ship);
        // The counter keeps running over the ship's life, so the test compares the difference
        // across the hit and not the total.
        const int hits = hazards->audioSource->OneShotCount();
        s.Hit("Obstacle1");

        EXPECT_TRUE(hazards->smallCollisiononce);
        EXPECT_EQ(hazards->audioSource->OneShotCount(), hits + 1);
        EXPECT_EQ(hazards->audioSource->LastOneShotName(), hazards->CollisionClip[0].name);
        EXPECT_FLOAT_EQ(s.run.boat->noise->amplitudeGain, hazards->shakeAmplitude);
        EXPECT_FLOAT_EQ(s.run.boat->noise->frequencyGain, hazards->shakeFrequency);
        EXPECT_TRUE(hazards->ExplosionEffect->activeSelf());
        ASSERT_EQ(static_cast<int>(s.ship->NpcOnboard.size()), c.aboard - c.thrown);
        // A disabled animator marks a visitor gone limp. With five aboard, indices 0 and 1 must be
        // limp and 2 to 4 must still be animated.
        for (int i = 0; i < c.aboard; ++i) {
            const bool thrown = i < c.thrown;
            EXPECT_EQ(s.aboard[static_cast<size_t>(i)]->GetComponent<RagdollForce>()->animator->IsEnabled(), !thrown) << i;
        }
        // The remaining passengers must close up without changing order. With five aboard and two
        // thrown, NpcOnboard[0] is aboard[2] and NpcOnboard[2] is aboard[4].
        for (size_t i = 0; i < s.ship->NpcOnboard.size(); ++i)
            EXPECT_EQ(s.ship->NpcOnboard[i].Get(), s.aboard[static_cast<size_t>(c.thrown) + i]);

        // The shake and the explosion effect are short, and both must be over after 0.35 s. The
        // craft still touches the ship here, so they end by time and not by separation.
        s.run.world.RunFor(0.35);
        EXPECT_FLOAT_EQ(s.run.boat->noise->amplitudeGain, 0.0f);
        EXPECT_FLOAT_EQ(s.run.boat->noise->frequencyGain, 0.0f);
        EXPECT_FALSE(hazards->ExplosionEffect->activeSelf());
        EXPECT_FALSE(hazards->IsInvoking("ReloadScene")) << "a small hit never restarts the level";
    }
}

// Counts six passengers down to four and then two. The handler is armed again by the end of the
// touch, which shows as smallCollisiononce going back to false.
TEST(SmallObstacle, ActsOncePerTouchAndAgainOnlyAfterTheTouchEnds) {
    Shipboard s(6);
    s.Hit("Obstacle1");
    s.run.world.RunFor(0.5);
    EXPECT_EQ(s.ship->NpcOnboard.size(), 4u) << "a lasting touch throws nobody more";
    s.Clear("Obstacle1");
    EXPECT_FALSE(Hazards(s.ship)->smallCollisiononce);
    s.Hit("Obstacle1");
    EXPECT_EQ(s.ship->NpcOnboard.size(), 2u);
}

// The once-only flag is shared by all small obstacles and not kept per craft. Two simultaneous
// touches therefore cost two passengers and not four, and parting from either craft clears the
// flag.
TEST(SmallObstacle, TwoTouchedAtOnceActOnceAndLeavingEitherReArmsTheHandler) {
    // A custom prepare step replaces the default one, so it has to set up the park itself before
    // it picks the level. InThePark returns a callable, hence the second pair of parentheses.
    Shipboard s(6, {.prepare = [] {
                        boat_test::InThePark()();
                        engine::Prefs::SetInt("LevelNo", 1);  // the second level has two crossing craft
                    }});
    ASSERT_EQ(s.run.boat->CurrentLevel->gameObject()->name, "Level2");
    // Both craft are parked before the one step, so that both contacts begin together. Calling Hit
    // twice would step in between and make them two separate touches.
    Park(InLevel(s.run, "Obstacle1"), Hull(s.ship));
    Park(InLevel(s.run, "Obstacle2"), Hull(s.ship));
    s.run.world.Step();
    EXPECT_EQ(s.ship->NpcOnboard.size(), 4u);
    s.Clear("Obstacle2");
    EXPECT_FALSE(Hazards(s.ship)->smallCollisiononce);
    // The flag is clear while Obstacle1 still touches the ship. Four must stay four, because only
    // a new contact triggers the handler.
    s.run.world.RunFor(0.5);
    EXPECT_EQ(s.ship->NpcOnboard.size(), 4u) << "the lasting touch of the other does not act again";
}

TEST(Ragdoll, TheSceneToolThrowsEveryListedVisitor) {
    Shipboard s(3);
    auto* tool = s.run.world.CreateObject("RagdollTool")->AddComponent<ApplyForceOnRagdoll>();
    // The middle visitor is left out of the list as a control: it must keep its animator while its
    // two neighbours lose theirs.
    tool->NPCS = {s.aboard[0]->gameObject(), s.aboard[2]->gameObject()};
    tool->ApplyForce();
    EXPECT_FALSE(s.aboard[0]->GetComponent<RagdollForce>()->animator->IsEnabled());
    EXPECT_TRUE(s.aboard[1]->GetComponent<RagdollForce>()->animator->IsEnabled());
    EXPECT_FALSE(s.aboard[2]->GetComponent<RagdollForce>()->animator->IsEnabled());
}

TEST(Ragdoll, AThrownVisitorGoesLimpCriesAndItsFlungPartsLeaveItAndVanishASecondLater) {
    Shipboard s(2);
    NpcController* visitor = s.aboard.front();
    RagdollForce* ragdoll = visitor->GetComponent<RagdollForce>();
    ASSERT_NE(ragdoll, nullptr) << "every visitor template carries its ragdoll";
    ASSERT_FALSE(ragdoll->ragdollRigidbodies.empty());
    // Held by handle because the object is destroyed during the test. The handle then tests false,
    // where a raw pointer would dangle.
    engine::Handle<SceneObject> holder = ragdoll->ragdollRigidbodies.front()->transform()->Parent()->gameObject();
    const engine::Vec3 start = ragdoll->ragdollRigidbodies.front()->transform()->Position();

    ragdoll->ApplyRandomForce();
    EXPECT_FALSE(ragdoll->animator->IsEnabled());
    EXPECT_TRUE(ragdoll->audioSource->IsPlaying());
    // The test accepts any clip of the visitor's list, so it does not depend on which one is
    // picked.
    EXPECT_TRUE(std::any_of(ragdoll->crashingNpcClips.begin(), ragdoll->crashingNpcClips.end(),
                            [&](const engine::AudioClip& c) { return c.name == ragdoll->audioSource->clip.name; }));
    EXPECT_EQ(holder->transform().Parent(), nullptr) << "the parts no longer follow the ship";
    for (const auto& body : ragdoll->ragdollRigidbodies) EXPECT_TRUE(body->gameObject()->activeInHierarchy());

    // The two runs bracket the removal: the parts still exist at 0.5 s and are gone at 1.1 s. The
    // visitor's own object must survive both.
    s.run.world.RunFor(0.5);
    ASSERT_TRUE(holder);
    EXPECT_GT(ragdoll->ragdollRigidbodies.front()->transform()->Position().y, start.y) << "flung upward";
    s.run.world.RunFor(0.6);
    EXPECT_FALSE(holder) << "removed 1 s after the throw";
    EXPECT_TRUE(visitor->gameObject() != nullptr);
}

TEST(Wreck, ThrowsEveryPassengerWithTheFirstPartBlowsOffEveryPartShakesAndRestartsThreeSecondsLater) {
    Shipboard s(4);
    // Ship and hazards are held by handle, since the restart at the end of the test destroys them.
    engine::Handle<ShipCollisionDetection> hazards = Hazards(s.ship);
    engine::Handle<SceneObject> wreck = s.ship->gameObject();
    // Analytics must be running before the list is cleared. Events sent during start-up are then
    // dropped, and the later counts start from zero.
    s.run.LetAnalyticsStart();
    sdk::Analytics::ClearSentEvents();
    s.Hit("Barrier1Vessel");

    EXPECT_TRUE(hazards->once);
    EXPECT_FALSE(s.ship->GetComponent<engine::SplineFollower>()->spline) << "the wreck leaves its route";
    EXPECT_TRUE(s.ship->NpcOnboard.empty());
    for (NpcController* passenger : s.aboard) {
        // Each passenger gains a rigid body but stays a child of the ship, unlike the ragdoll
        // parts of a small hit, which leave their parent.
        EXPECT_NE(passenger->GetComponent<engine::RigidBody>(), nullptr);
        EXPECT_TRUE(passenger->transform()->IsChildOf(s.ship->transform())) << "they go with the ship";
    }
    ASSERT_EQ(hazards->shipParts.size(), 4u);
    // Each part must have become a free falling body: not kinematic, under gravity and without its
    // mesh collider.
    for (const auto& part : hazards->shipParts) {
        auto* body = part->GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr) << part->name;
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        EXPECT_EQ(part->GetComponent<engine::MeshCollider>(), nullptr) << part->name;
    }
    EXPECT_EQ(hazards->audioSource->LastOneShotName(), hazards->CollisionClip[1].name);
    EXPECT_FLOAT_EQ(s.run.boat->noise->amplitudeGain, hazards->shakeAmplitude);
    EXPECT_FALSE(s.run.park->BoatCanvas->IsEnabled());
    // This refers to the live event list. The counts after the next runs read it again and see
    // events that were sent in the meantime.
    const auto& sent = sdk::Analytics::SentEvents();
    EXPECT_EQ(Count(sent, "level_failed_Level1 (BoatLevel)"), 1);

    // The delay of 3 s is bracketed: at 2.9 s the reload is still pending and has sent nothing, at
    // 3.1 s it has been sent exactly once.
    s.run.world.RunFor(2.9);
    EXPECT_TRUE(hazards->IsInvoking("ReloadScene"));
    EXPECT_EQ(Count(sent, "Level1_boat_reload"), 0);
    s.run.world.RunFor(0.2);
    EXPECT_EQ(Count(sent, "Level1_boat_reload"), 1) << "the level controller restarts the level";
    EXPECT_FALSE(wreck) << "the wreck goes with the restart";
    ASSERT_NE(s.run.boat->CurrentBoat.Get(), nullptr);
    EXPECT_FALSE(s.run.boat->CurrentBoat->GetComponent<ShipCollisionDetection>()->once) << "a new ship starts afresh";
}

// `once` is shared by the wreck and the end trigger, and whichever comes first blocks the other.
// Here the wreck comes first, so the end camera must stay off.
TEST(Wreck, AWreckedShipIgnoresTheEndTrigger) {
    Shipboard s(0);
    s.Hit("Barrier1Vessel");
    ASSERT_TRUE(Hazards(s.ship)->once);
    // The follower needs no switching off here, because the wreck has already taken the ship off
    // its spline.
    s.ship->transform()->SetPosition(InLevel(s.run, "EndTrigger")->transform().Position());
    s.run.world.Step();
    EXPECT_FALSE(s.ship->EndCutSceneCamera->gameObject()->activeSelf());
}

// The reverse order of the test above: the end trigger sets `once` first, and a big obstacle
// touched later must do nothing.
TEST(EndTrigger, SwitchesToTheEndCameraAndFromThenOnBigObstaclesAreIgnored) {
    Shipboard s(3);
    ShipCollisionDetection* hazards = Hazards(s.ship);
    auto* follower = s.ship->GetComponent<engine::SplineFollower>();
    follower->SetEnabled(false);
    s.ship->transform()->SetPosition(InLevel(s.run, "EndTrigger")->transform().Position());
    s.run.world.Step();

    EXPECT_TRUE(hazards->once);
    EXPECT_FLOAT_EQ(follower->directionDampingTime, 0.0f);
    EXPECT_TRUE(s.ship->EndCutSceneCamera->gameObject()->activeSelf());
    EXPECT_EQ(s.run.boat->BoatCamera.Get(), s.ship->EndCutSceneCamera.Get());

    // Nothing of a wreck may show: all three passengers stay, no reload is pending, and the parts
    // keep the mesh colliders that a wreck would remove.
    s.Hit("Barrier1Vessel");
    EXPECT_EQ(s.ship->NpcOnboard.size(), 3u);
    EXPECT_FALSE(hazards->IsInvoking("ReloadScene"));
    for (const auto& part : hazards->shipParts) EXPECT_NE(part->GetComponent<engine::MeshCollider>(), nullptr);
}

// The passengers must be gone and the reload scheduled in the same step as the hit, with no
// advertising manager present to take part.
TEST(Wreck, WithoutAnAdvertisingManagerTheLevelStillRestarts) {
    Shipboard s(2, {.withAds = false});
    ShipCollisionDetection* hazards = Hazards(s.ship);
    s.Hit("Barrier1Vessel");
    EXPECT_TRUE(hazards->IsInvoking("ReloadScene"));
    EXPECT_TRUE(s.ship->NpcOnboard.empty());
}
