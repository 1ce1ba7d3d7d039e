/*
 * Builds the boat scene's object tree under a minimal park and checks it mostly as data, without
 * playing a level. The fixture registers a small scene whose builder makes a hidden park manager
 * and the boat root, loads it, and gives the tests handles to the root, the park and the level
 * controller. Early tests check references, levels and ship templates, and the geometry tests then
 * sample routes and move ships along them while the root stays hidden. The last two tests activate
 * the root and let the world run, so only they depend on per-frame behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "boat/BarierMechanics.h"
#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/FinishStop.h"
#include "boat/ShipCollisionDetection.h"
#include "boat/ShipManager.h"
#include "boat/SplineControllerInputRail.h"
#include "boat/SpotTarget.h"
#include "boat/StopManager.h"
#include "content/BoatBarrierGate.h"
#include "content/BoatLayout.h"
#include "content/BoatRoot.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Shapes.h"
#include "engine/spline/SplineFollower.h"
#include "park/visitors/GraphUpdateForCollider.h"
#include "park/core/ParkManager.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The scene must be registered and loaded under the same number.
constexpr int kBoatOnlyScene = 90;

// Gives the number of seats that each ship template needs at least, since any ship may be sailed
// on any level.
int MostRidersOfALevel() {
    int most = 0;
    for (const auto& level : content::boat::kLevels) most = std::max(most, content::boat::RidersOf(level));
    return most;
}

/// Distance from `p` to the nearest sampled point of `route`, on the water plane.
float DistanceToRoute(const engine::SplineComputer& route, Vec3 p, float step = 0.5f) {
    // The result can only be too large, never too small, since the true nearest point may lie
    // between two samples. With the default step a point on the route is at most about 0.25 from a
    // sample, which leaves room under the 0.5 limits used below.
    float best = 1e9f;
    for (float d = 0.0f; d <= route.Length(); d += step) {
        Vec3 q = route.WorldPointAtDistance(d) - p;
        // Height is dropped, so an object that floats above or below the route still counts as
        // being on it.
        q.y = 0.0f;
        best = std::min(best, q.Length());
    }
    return best;
}

/// Units along `route` of its point nearest to `p`.
float DistanceAlong(const engine::SplineComputer& route, Vec3 p) {
    // Resolution is half a unit, and the first of several equally near points wins. Unlike
    // DistanceToRoute it measures in three dimensions. It serves as a sort key that puts a level's
    // zones in sailing order.
    float best = 1e9f;
    float bestAt = 0.0f;
    for (float d = 0.0f; d <= route.Length(); d += 0.5f) {
        const float e = Distance(route.WorldPointAtDistance(d), p);
        if (e < best) {
            best = e;
            bestAt = d;
        }
    }
    return bestAt;
}

/// A ship's box stretched from under the planking to above it: the hull floats over the jetties
/// by design, so only the room beside them is checked.
engine::WorldShape Upright(engine::WorldShape box) {
    // Centre 1 and half height 3 make the box reach from -2 to 4. Its footprint stays as it was,
    // so an overlap with planking means that the two meet from the side.
    box.center.y = 1.0f;
    box.halfExtents.y = 3.0f;
    return box;
}

// Finds objects through their colliders: a tagged object without one is missed, and one with two
// would be listed twice. Inactive objects are included, because the levels start hidden.
std::vector<SceneObject*> Tagged(const SceneObject* level, const char* tag) {
    std::vector<SceneObject*> out;
    for (auto* collider : level->GetComponentsInChildren<engine::Collider>(true))
        if (collider->gameObject()->CompareTag(tag)) out.push_back(collider->gameObject());
    return out;
}

// A park reduced to what the boat root reads from it, built as a scene so that the lifecycle is
// held back during the build as in the park's own build.
class BoatRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering only stores the builder. `park` and `root` are filled when the scene loads,
        // so nothing may read them before LoadSceneNow.
        world.RegisterScene(kBoatOnlyScene, "BoatOnly", [this](engine::World& w) {
            // Hidden, so the park's own start-up never runs: only its fields are read and written.
            SceneObject* parkObject = w.CreateObject("ParkManager");
            parkObject->SetActive(false);
            auto* manager = parkObject->AddComponent<ParkManager>();
            manager->parentNpc = w.CreateObject("Visitors");
            park = manager;
            root = content::BuildBoatRoot(w, manager);
        });
        world.LoadSceneNow(kBoatOnlyScene);
        ASSERT_NE(root.Get(), nullptr);
        // The root is inactive at this point, so the search has to include inactive objects or it
        // would find no controller.
        controller = root->GetComponentInChildren<BoatSceneManager>(true);
        ASSERT_NE(controller.Get(), nullptr);
    }

    // The path is relative to the boat root, with slashes between levels. A missing object gives
    // null, which callers must assert on before use.
    [[nodiscard]] SceneObject* Under(std::string_view path) const {
        engine::Transform* t = root->transform().Find(path);
        return t ? t->gameObject() : nullptr;
    }

    // Declared first and therefore destroyed last, so the handles below never outlive the world
    // they refer to.
    engine::World world;
    engine::Handle<ParkManager> park;
    engine::Handle<SceneObject> root;
    engine::Handle<BoatSceneManager> controller;
};

TEST_F(BoatRoot, StartsHiddenAsTheParksBoatSceneWithItsLevelsAndSignalHidden) {
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(park->BoatScene.Get(), root.Get());
    EXPECT_EQ(root->transform().Parent(), nullptr);
    // The levels are hidden by their own flags and not only through the hidden root. Showing the
    // root must therefore not start several levels at once.
    for (const auto& level : controller->Levels)
        EXPECT_FALSE(level->gameObject()->activeSelf()) << level->gameObject()->name;
    SceneObject* panel = Under("TrafficSignalCanvas/TrafficSignal");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(park->TrafficSignalUI->IsEnabled());
    for (const auto& ship : controller->Boats)
        for (const char* hidden : {"CutSceneCamera", "EndCutSceneCamera", "ExplosionEffect"}) {
            engine::Transform* t = ship->transform().Find(hidden);
            ASSERT_NE(t, nullptr) << ship->name << "/" << hidden;
            EXPECT_FALSE(t->gameObject()->activeSelf()) << ship->name << "/" << hidden;
        }
}

// Each reference is checked for being set and also for lying under the boat root, so one that
// points at an object elsewhere in the park fails as well.
TEST_F(BoatRoot, ControllerAndParkReferencesAreSetAndPointIntoTheRoot) {
    const engine::Transform* top = &root->transform();
    // Tests for null before asking for the transform, so an unset field becomes a failed row and
    // not a crash.
    auto inRoot = [top](const engine::Behaviour* b) {
        return b != nullptr && b->transform()->IsChildOf(top);
    };
    auto objectInRoot = [top](const SceneObject* o) {
        return o != nullptr && o->transform().IsChildOf(top);
    };
    // A table and not separate assertions, so that one run reports every unset field by name.
    const struct {
        const char* field;
        bool isSetInRoot;
    } checks[] = {
        {"localNavMeshBuilder", inRoot(controller->localNavMeshBuilder.Get())},
        {"BoatCamera", inRoot(controller->BoatCamera.Get())},
        {"noise",
         controller->noise && controller->noise->gameObject() == controller->BoatCamera->gameObject()},
        {"BoatSceneHud", inRoot(controller->BoatSceneHud.Get())},
        {"TrafficSignal", inRoot(controller->TrafficSignal.Get())},
        {"CurrentLevel", inRoot(controller->CurrentLevel.Get())},
        {"TapToStart", objectInRoot(controller->TapToStart.Get())},
        {"BoatSelector", objectInRoot(controller->BoatSelector.Get())},
        {"progressBar", inRoot(controller->progressBar.Get())},
        {"LevelNo", inRoot(controller->LevelNo.Get())},
        {"LevelSequence", inRoot(controller->LevelSequence.Get())},
        {"park BoatCanvas", inRoot(park->BoatCanvas.Get())},
        {"park BoatCamera", objectInRoot(park->BoatCamera.Get())},
        {"park TrafficSignalUI", inRoot(park->TrafficSignalUI.Get())},
        {"park TrafficSignal", inRoot(park->TrafficSignal.Get())},
        {"park Red", inRoot(park->Red.Get())},
        {"park Green", inRoot(park->Green.Get())},
    };
    for (const auto& c : checks) EXPECT_TRUE(c.isSetInRoot) << c.field;

    // The one reference that must lie outside the root: visitors belong to the park, and both
    // sides have to use the same parent object.
    EXPECT_EQ(controller->parentNpc.Get(), park->parentNpc.Get());
    // The HUD the boat levels hide and show is the park's boat canvas and the traffic light is one canvas.
    EXPECT_EQ(park->BoatCanvas.Get(), controller->BoatSceneHud.Get());
    EXPECT_EQ(park->TrafficSignalUI.Get(), controller->TrafficSignal.Get());
    EXPECT_TRUE(park->Red->transform()->IsChildOf(park->TrafficSignal->transform()));
    EXPECT_TRUE(park->Green->transform()->IsChildOf(park->TrafficSignal->transform()));
    EXPECT_EQ(controller->progressBar->maxValue, 4000.0f);
    // The running ship is spawned by each level start; no template is handed out as the ship.
    EXPECT_EQ(controller->CurrentBoat.Get(), nullptr);

    SceneObject* drive = Under("BoatCanvas/DriveControl");
    ASSERT_NE(drive, nullptr);
    auto* hold = drive->GetComponent<engine::PointerEvents>();
    ASSERT_NE(hold, nullptr);
    // Exactly one listener for each event. None would leave the control dead, and two would handle
    // every press twice.
    EXPECT_EQ(hold->onPointerDown.ListenerCount(), 1u);
    EXPECT_EQ(hold->onPointerUp.ListenerCount(), 1u);
    auto* selector = controller->BoatSelector->GetComponent<engine::Button>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->onClick.ListenerCount(), 1u);
}

// Checks each level on its own, so that a level added to the layout is covered without a new test.
// Positions are compared with the level's own spline, which catches a zone left behind when a
// route is moved.
TEST_F(BoatRoot, EveryLevelHasARouteStopsBarriersCraftAnEndTriggerAndAFinishOnItsRoute) {
    ASSERT_GE(controller->Levels.size(), 5u);
    ASSERT_EQ(controller->Levels.size(), static_cast<size_t>(content::boat::kLevelCount));
    std::set<std::string> names;
    for (const auto& levelHandle : controller->Levels) {
        const BoatLevel* level = levelHandle.Get();
        ASSERT_NE(level, nullptr);
        const SceneObject* o = level->gameObject();
        SCOPED_TRACE(o->name);
        // insert reports false for a name already in the set, so two levels with the same name
        // fail here.
        EXPECT_TRUE(names.insert(o->name).second);
        const engine::SplineComputer* route = level->levelSpline.Get();
        ASSERT_NE(route, nullptr);
        EXPECT_GE(route->points.size(), 2u);
        EXPECT_GT(route->Length(), 100.0f);
        EXPECT_TRUE(route->transform()->IsChildOf(&o->transform()));

        ASSERT_FALSE(level->stopManagers.empty());
        for (size_t i = 0; i < level->stopManagers.size(); ++i) {
            const StopManager* stop = level->stopManagers[i].Get();
            ASSERT_NE(stop, nullptr);
            // Stops are numbered from 1 in list order: the entry at index 0 must carry StopNumber
            // 1.
            EXPECT_EQ(stop->StopNumber, static_cast<int>(i) + 1);
            EXPECT_GT(stop->SpawnNPCs, 0);
            // There must be at least as many spawn points as visitors to spawn, so that no two
            // have to share a place.
            EXPECT_GE(static_cast<int>(stop->SpawnPoints.size()), stop->SpawnNPCs);
            for (const auto& spawn : stop->SpawnPoints) EXPECT_NE(spawn.Get(), nullptr);
            EXPECT_NE(stop->ShipStopPosition.Get(), nullptr);
            const auto* zone = stop->GetComponent<engine::BoxCollider>();
            ASSERT_NE(zone, nullptr);
            EXPECT_TRUE(zone->isTrigger);
            EXPECT_LT(DistanceToRoute(*route, stop->transform()->Position()), 0.5f);
        }

        const auto barriers = o->GetComponentsInChildren<BarierMechanics>(true);
        ASSERT_FALSE(barriers.empty());
        for (const BarierMechanics* barrier : barriers) {
            EXPECT_NE(barrier->audioSource.Get(), nullptr);
            EXPECT_EQ(barrier->clips.size(), 2u);
            const auto* animator = barrier->GetComponent<engine::Animator>();
            ASSERT_NE(animator, nullptr);
            // The gate's animator starts disabled, because the gate waits for the ship's first
            // visit to its zone.
            EXPECT_FALSE(animator->IsEnabled());
            const auto* zone = barrier->GetComponent<engine::BoxCollider>();
            ASSERT_NE(zone, nullptr);
            EXPECT_TRUE(zone->isTrigger);
            EXPECT_LT(DistanceToRoute(*route, barrier->transform()->Position()), 0.5f);
            ASSERT_FALSE(barrier->MovingObstacles.empty());
            for (const auto& vessel : barrier->MovingObstacles) {
                ASSERT_NE(vessel.Get(), nullptr);
                // The wreck is chosen by tag, so a crossing vessel without this one would not
                // count as a big obstacle.
                EXPECT_TRUE(vessel->gameObject()->CompareTag("BigObstacle"));
                EXPECT_NE(vessel->spline.Get(), nullptr);
            }
            const auto* track = barrier->GetComponent<content::BoatBarrierGate>();
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(track->barrier.Get(), barrier);
            EXPECT_EQ(track->animator.Get(), animator);
            EXPECT_NE(track->crossing.Get(), nullptr);
        }
        // Both kinds of craft need solid colliders. As triggers they would give overlaps and not
        // collisions.
        for (const char* tag : {"Obstacles", "BigObstacle"}) {
            const auto craft = Tagged(o, tag);
            EXPECT_FALSE(craft.empty()) << tag;
            for (const SceneObject* c : craft)
                EXPECT_FALSE(c->GetComponent<engine::Collider>()->isTrigger) << c->name;
        }

        const auto ends = Tagged(o, "EndTrigger");
        // Exactly one end trigger and one finish for each level. A second one could end the ride
        // early.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_TRUE(ends.front()->GetComponent<engine::Collider>()->isTrigger);
        const auto finishes = o->GetComponentsInChildren<FinishStop>(true);
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_NE(finishes.front()->BoatArrival.Get(), nullptr);
        EXPECT_NE(finishes.front()->FinishTarget.Get(), nullptr);
        EXPECT_TRUE(finishes.front()->GetComponent<engine::BoxCollider>()->isTrigger);
        EXPECT_LT(DistanceToRoute(*route, ends.front()->transform().Position()), 0.5f);
        // Compared with the last point of the route and not just with any point on it, since the
        // ship has to arrive where the route ends.
        EXPECT_LT(
            Distance(route->WorldPointAtDistance(route->Length()), finishes.front()->transform()->Position()),
            0.5f);
    }
}

// Templates are inspected directly and never spawned. What is wrong on a template would be wrong
// on every ship copied from it.
TEST_F(BoatRoot, EveryShipTemplateCarriesItsSeatsCamerasDriveAndHazards) {
    ASSERT_GE(controller->Boats.size(), 4u);
    ASSERT_EQ(controller->Boats.size(), static_cast<size_t>(content::boat::kShipCount));
    std::set<std::string> names;
    for (const auto& shipHandle : controller->Boats) {
        const SceneObject* ship = shipHandle.Get();
        ASSERT_NE(ship, nullptr);
        SCOPED_TRACE(ship->name);
        EXPECT_TRUE(ship->IsTemplate());
        EXPECT_TRUE(names.insert(ship->name).second);
        EXPECT_TRUE(ship->CompareTag("Ship"));

        const auto* manager = ship->GetComponent<ShipManager>();
        ASSERT_NE(manager, nullptr);
        // Seats are counted against the fullest level of all, because the choice of ship does not
        // depend on the level.
        EXPECT_GE(static_cast<int>(manager->spotTargets.size()), MostRidersOfALevel());
        const SceneObject* deck = manager->SelectedShip.Get();
        ASSERT_NE(deck, nullptr);
        for (const auto& seat : manager->spotTargets) {
            ASSERT_NE(seat.Get(), nullptr);
            // Seats must hang under the deck object, so that they move with the ship and seated
            // passengers keep their places.
            EXPECT_TRUE(seat->transform()->IsChildOf(&deck->transform()));
        }
        EXPECT_NE(manager->ShipCamera.Get(), nullptr);
        EXPECT_NE(manager->CutSceneCamera.Get(), nullptr);
        EXPECT_NE(manager->EndCutSceneCamera.Get(), nullptr);
        EXPECT_NE(manager->ShipCamera->GetComponent<engine::CameraNoise>(), nullptr);
        EXPECT_FALSE(manager->SmokeTrails.empty());
        EXPECT_EQ(manager->BufferPosCount, 0);

        // The "Ship" trigger sits on the object with the manager; its body carries the hull.
        const auto* trigger = ship->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        const auto* body = ship->GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        // The body has to be dynamic to receive contacts, but without gravity, because the spline
        // and not the physics sets the ship's height.
        EXPECT_TRUE(body->IsDynamic());
        EXPECT_FALSE(body->useGravity);

        const auto* follower = ship->GetComponent<engine::SplineFollower>();
        ASSERT_NE(follower, nullptr);
        const auto* drive = ship->GetComponent<SplineControllerInputRail>();
        ASSERT_NE(drive, nullptr);
        // Drive and hazards must both hold the follower on this same ship. A reference to another
        // ship's follower would steer or stop the wrong one.
        EXPECT_EQ(drive->splineController.Get(), follower);
        EXPECT_NE(drive->audioSource.Get(), nullptr);
        EXPECT_FALSE(drive->waterTrails.empty());
        EXPECT_NE(drive->waterSplash.Get(), nullptr);
        EXPECT_GT(drive->speed, 0);

        const auto* hazards = ship->GetComponent<ShipCollisionDetection>();
        ASSERT_NE(hazards, nullptr);
        EXPECT_EQ(hazards->shipManager.Get(), manager);
        EXPECT_EQ(hazards->splineController.Get(), follower);
        EXPECT_FALSE(hazards->colliders.empty());
        for (const auto& c : hazards->colliders) EXPECT_NE(c.Get(), nullptr);
        EXPECT_NE(hazards->ExplosionEffect.Get(), nullptr);
        // The hazard tests expect clip 0 for a small hit and clip 1 for a wreck, so both must be
        // there.
        EXPECT_EQ(hazards->CollisionClip.size(), 2u);
        EXPECT_NE(hazards->audioSource.Get(), nullptr);
        EXPECT_GT(hazards->shipForce, 0);
        // Without parts a wreck would have nothing to blow off, and the loop below would pass
        // without checking anything.
        ASSERT_FALSE(hazards->shipParts.empty());
        for (const auto& part : hazards->shipParts) {
            ASSERT_NE(part.Get(), nullptr);
            // A body of its own would carry the part away from the ship's contacts.
            EXPECT_NE(part->GetComponent<engine::MeshCollider>(), nullptr) << part->name;
            EXPECT_EQ(part->GetComponent<engine::RigidBody>(), nullptr) << part->name;
        }
    }
}

// Samples each craft loop at one-unit steps. Three distances are kept: the loop comes within 6 of
// the route only close to its crossing, stays more than 12 from each stop and more than 14 from
// the pier.
TEST_F(BoatRoot, CraftLoopsMeetTheirRouteOnlyAtTheirCrossingAndKeepClearOfStopsAndThePier) {
    // The pier is put at height 0, the level of the water, so that its height adds nothing to the
    // distance.
    const Vec3 pier{content::boat::kPierCenter.x, 0.0f, content::boat::kPierCenter.z};
    for (const auto& level : controller->Levels) {
        SCOPED_TRACE(level->gameObject()->name);
        const engine::SplineComputer* route = level->levelSpline.Get();
        for (const auto* loop : level->gameObject()->GetComponentsInChildren<engine::SplineComputer>(true)) {
            // The search for splines also returns the level's own route, which would fail its own
            // distance check at once.
            if (loop == route) continue;
            ASSERT_TRUE(loop->closed);
            Vec3 crossing;
            // The crossing is taken as the mean of the loop's points. For points at (0,0), (10,0),
            // (10,10) and (0,10) that gives (5,5). It holds only for loops laid out evenly around
            // the place where they cross the route.
            for (Vec3 p : loop->points) crossing += p / static_cast<float>(loop->points.size());
            // The loop is closed, so its end is its start again and needs no sample of its own.
            for (float d = 0.0f; d < loop->Length(); d += 1.0f) {
                const Vec3 p = loop->WorldPointAtDistance(d);
                // Near the route only where its two legs cross it, never at another bend.
                if (DistanceToRoute(*route, p, 1.0f) < 6.0f) {
                    EXPECT_LT(Distance(p, crossing), 12.0f) << loop->gameObject()->name;
                }
                for (const auto& stop : level->stopManagers)
                    EXPECT_GT(Distance(p, stop->transform()->Position()), 12.0f) << loop->gameObject()->name;
                EXPECT_GT(Distance(p, pier), 14.0f) << loop->gameObject()->name;
            }
        }
    }
}

// Every ship is slid along every route (the root stays hidden, so nothing runs): its hull never
// runs into a jetty or the pier, it reaches each zone in route order, riders can walk aboard where
// it halts at a stop, and it ends beside the pier.
TEST_F(BoatRoot, ShipsSailEveryRouteClearOfJettiesAndPierReachingItsZonesInOrder) {
    SceneObject* pierObject = Under("ParkPier");
    ASSERT_NE(pierObject, nullptr);
    // The full size of the walkable area built around the ship. Half of it on either side is what
    // a waiting rider can be reached from.
    const engine::Vec3 deckArea = root->GetComponentInChildren<engine::NavMeshBuilder>(true)->size;
    for (const auto& shipTemplate : controller->Boats) {
        // The copy goes under the hidden root, so it never becomes active, and its position
        // changes only through the calls below.
        SceneObject* ship = world.Instantiate(shipTemplate.Get(), &root->transform());
        auto* follower = ship->GetComponent<engine::SplineFollower>();
        const auto* trigger = ship->GetComponent<engine::BoxCollider>();
        // The hull is the ship's trigger box plus the mesh collider of each part, so a part that
        // sticks out beyond the box is tested as well.
        std::vector<const engine::Collider*> hull{trigger};
        for (const auto& part : ship->GetComponent<ShipCollisionDetection>()->shipParts)
            hull.push_back(part->GetComponent<engine::MeshCollider>());

        for (const auto& level : controller->Levels) {
            SCOPED_TRACE(ship->name + " on " + level->gameObject()->name);
            engine::SplineComputer* route = level->levelSpline.Get();
            // One list collects what the hull must never touch, starting with the pier. The other
            // collects the triggers it has to reach.
            std::vector<const engine::Collider*> planking{pierObject->GetComponent<engine::Collider>()};
            std::vector<const engine::Collider*> zones;  // in route order
            for (const auto* c : level->gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
                // Solid colliders without a tag are taken as jetties. Obstacle craft carry tags
                // and are left out, since they move and are meant to be hit.
                if (!c->isTrigger && c->gameObject()->CompareTag("Untagged")) planking.push_back(c);
                if (c->isTrigger) zones.push_back(c);
            }
            // Sorted by distance along the route, because the order in the object tree need not be
            // the order in which a ship meets the zones.
            std::sort(zones.begin(), zones.end(),
                      [route](const engine::Collider* a, const engine::Collider* b) {
                          return DistanceAlong(*route, a->transform()->Position()) <
                                 DistanceAlong(*route, b->transform()->Position());
                      });

            // The same ship is moved from level to level, so the route has to be set again before
            // any distance is applied.
            follower->SetSpline(route);
            size_t nextZone = 0;
            // The loop has no end condition of its own, so that the exact end is tested as well.
            // On a route of 100.3 units the last steps are 100.0 and then 100.5, which is cut to
            // 100.3, and only after those checks does it break.
            for (float d = 0.0f;; d += 0.5f) {
                follower->SetDistance(std::min(d, route->Length()));
                for (const engine::Collider* part : hull)
                    for (const engine::Collider* plank : planking)
                        ASSERT_FALSE(Overlaps(Upright(part->Shape()), plank->Shape()))
                            << part->gameObject()->name << " touches " << plank->gameObject()->name << " at "
                            << d;
                // A loop and not a single test, because the ship may enter two zones within one
                // step. Only the next zone in order is tried: if one is missed, nextZone stays on
                // it and the count after the loop fails.
                while (nextZone < zones.size() && Overlaps(trigger->Shape(), zones[nextZone]->Shape())) {
                    if (const auto* stop = zones[nextZone]->GetComponent<StopManager>()) {
                        // Measured at the first overlap with the stop's zone, which the test takes
                        // as the place where the ship halts.
                        const Vec3 middle = ship->transform().Position();
                        for (const auto& spawn : stop->SpawnPoints) {
                            const Vec3 p = spawn->transform().Position();
                            EXPECT_LT(Distance(p, middle), 12.0f) << stop->gameObject()->name;
                            // Half the area's size to each side of the ship: with a size of 40, a
                            // spawn point may be at most 20 away along that axis. Both axes are
                            // checked separately because the area is a box.
                            EXPECT_LT(std::abs(p.x - middle.x), deckArea.x * 0.5f)
                                << stop->gameObject()->name;
                            EXPECT_LT(std::abs(p.z - middle.z), deckArea.z * 0.5f)
                                << stop->gameObject()->name;
                        }
                    }
                    // Height is taken as 0 for the berth, like the pier above. The ship has to be
                    // within 5 units of it when it first touches the finish zone.
                    if (zones[nextZone]->GetComponent<FinishStop>() != nullptr) {
                        const Vec3 berth{content::boat::kBerth.x, 0.0f, content::boat::kBerth.z};
                        EXPECT_LT(Distance(ship->transform().Position(), berth), 5.0f);
                    }
                    ++nextZone;
                }
                if (d >= route->Length()) break;
            }
            // The message names the zone where the count stopped. The range check in it keeps the
            // index valid when no zone was missed.
            EXPECT_EQ(nextZone, zones.size())
                << "first zone not reached: "
                << (nextZone < zones.size() ? zones[nextZone]->gameObject()->name : "");
            EXPECT_LT(Distance(ship->transform().Position(), pierObject->transform().Position()), 10.0f);
        }
    }
}

// Compares the lamp with the gate's own view of its vessel on each frame, and then checks that
// both colours last long enough to be of use to a player.
TEST_F(BoatRoot, BarrierLampIsRedExactlyWhileItsVesselIsNearTheCrossing) {
    root->SetActive(true);
    BoatLevel* first = controller->Levels.front().Get();
    // Levels start hidden, so the level must be activated as well as the root before its gate and
    // vessel can run.
    first->gameObject()->SetActive(true);
    auto* barrier = first->gameObject()->GetComponentInChildren<BarierMechanics>();
    ASSERT_NE(barrier, nullptr);
    auto* track = barrier->GetComponent<content::BoatBarrierGate>();
    auto* animator = barrier->GetComponent<engine::Animator>();

    // The animator is still off for these two seconds, so the lamp must not turn red, wherever the
    // vessel is.
    world.RunFor(2.0);
    EXPECT_FALSE(barrier->isRed) << "the track waits for the barrier to start the gate";

    // Stands in for the ship's first visit, which is what normally starts the gate.
    animator->SetEnabled(true);
    int redFrames = 0;
    int greenFrames = 0;
    // A little over one lap of the vessel's loop.
    for (int frame = 0; frame < 60 * 26; ++frame) {
        world.Step();
        // Stops at the first mismatch and gives its frame number. Going on could report the same
        // fault for hundreds of frames.
        ASSERT_EQ(barrier->isRed, track->IsVesselNear()) << "frame " << frame;
        EXPECT_EQ(animator->CurrentState(), barrier->isRed ? "Closed" : "Open");
        (barrier->isRed ? redFrames : greenFrames) += 1;
    }
    // At 60 steps a second the loop covers 26 s. Red must last more than 120 frames, or 2 s, and
    // green must last longer than red, so the barrier is open for more than half of the time.
    EXPECT_GT(redFrames, 60 * 2);
    EXPECT_GT(greenFrames, redFrames);
}

// Looks for warnings and errors that appear only when the scene runs, such as those from
// components that start with something unset.
TEST_F(BoatRoot, ShownRootAndEachLevelRunForSimulatedSecondsWithoutComplaint) {
    // Capture has to begin before the root is shown, so that messages from the first activation
    // are included.
    engine::LogCapture log;
    root->SetActive(true);
    world.RunFor(3.0);
    EXPECT_EQ(BoatSceneManager::instance.Get(), controller.Get());
    for (const auto& level : controller->Levels) {
        // Each level runs by itself for a second and is hidden again, so a complaint is not caused
        // by several levels running together.
        level->gameObject()->SetActive(true);
        world.RunFor(1.0);
        level->gameObject()->SetActive(false);
    }
    root->SetActive(false);
    // One more step after hiding the root gives anything that reacts to being switched off the
    // chance to log.
    world.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // The reduced park has no visitors: the level start's stops say so, and nothing else may.
    for (const auto& line : log.Lines()) {
        // Information is allowed, and so is the one known message about missing visitors. Any
        // other line fails with its tag and text, so the report says which component complained.
        if (line.level == engine::LogLevel::Info) continue;
        if (line.text.find("no visitor templates") != std::string::npos) continue;
        ADD_FAILURE() << line.tag << ": " << line.text;
    }
}

}  // namespace
