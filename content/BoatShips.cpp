// Ship templates: the root carries the ship's trigger (tag "Ship"), its body, route follower,
// drive, hazard handler and seats' manager; the hull parts below it are the solid colliders that
// meet obstacles and fly apart in a wreck. The hull sits just above the water, so it never rests
// on a jetty or the pier.
#include <memory>
#include <string>

#include "boat/ShipCollisionDetection.h"
#include "boat/ShipManager.h"
#include "boat/SplineControllerInputRail.h"
#include "boat/SpotTarget.h"
#include "content/BoatBuild.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/SplineFollower.h"
#include "park/visitors/GraphUpdateForCollider.h"
#include "park/core/SceneNames.h"

namespace content::boat {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Chosen: a wreck pushes each part and passenger with up to 8 m/s sideways and about 6 m/s up
// for a body of 1 kg over one 0.02 s step.
constexpr int kShipForce = 400;
constexpr int kUpForce = 300;
constexpr float kDirectionDamping = 0.5f;  // seconds for the bow to follow a bend

SceneObject* Child(engine::World& world, SceneObject* parent, const std::string& name, Vec3 at) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform().localPosition = at;
    return o;
}

engine::ParticleSystem* Effect(engine::World& world, SceneObject* parent, const std::string& name, Vec3 at) {
    return Child(world, parent, name, at)->AddComponent<engine::ParticleSystem>();
}

engine::VirtualCamera* ShipView(engine::World& world, SceneObject* ship, const std::string& name, Vec3 offset,
                                SceneObject* lookAt) {
    SceneObject* o = Child(world, ship, name, offset);
    auto* cam = o->AddComponent<engine::VirtualCamera>();
    cam->follow = ship;
    cam->lookAt = lookAt;
    cam->binding = engine::CameraBinding::Target;
    cam->followOffset = offset;
    cam->fieldOfView = 55.0f;
    return cam;
}

}  // namespace

SceneObject* BuildShipTemplate(engine::World& world, const ShipPlan& plan,
                               const std::vector<GraphUpdateForCollider*>& landing) {
    const float half = plan.length * 0.5f;
    SceneObject* ship = world.CreateTemplate(plan.name);
    ship->tag = Tags::Ship;
    ship->transform().localPosition = {0.0f, 0.0f, kShipYardZ};

    auto* manager = ship->AddComponent<ShipManager>();
    // A dynamic body without gravity: the follower places the ship, and only a dynamic body
    // reports the hull's contacts with obstacles.
    auto* body = ship->AddComponent<engine::RigidBody>();
    body->useGravity = false;
    body->mass = 1000.0f;
    auto* trigger = ship->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {plan.beam, 2.0f, plan.length};
    trigger->center = {0.0f, 1.0f, 0.0f};
    auto* follower = ship->AddComponent<engine::SplineFollower>();
    follower->directionDampingTime = kDirectionDamping;
    auto* drive = ship->AddComponent<SplineControllerInputRail>();
    drive->speed = plan.cruiseSpeed;
    drive->splineController = follower;
    auto* hazards = ship->AddComponent<ShipCollisionDetection>();
    auto* hitSound = ship->AddComponent<engine::AudioSource>();
    hitSound->playOnAwake = false;

    auto hullMaterial = std::make_shared<engine::Material>();
    hullMaterial->name = std::string(plan.name) + "Hull";
    const float third = plan.length / 3.0f;
    const float hullHeight = kDeckHeight - kHullBottom;
    struct Part {
        const char* name;
        Vec3 center;
        Vec3 size;
    };
    const Part parts[] = {
        {"HullBow", {0.0f, kHullBottom + hullHeight * 0.5f, third}, {plan.beam, hullHeight, third}},
        {"HullMid", {0.0f, kHullBottom + hullHeight * 0.5f, 0.0f}, {plan.beam, hullHeight, third}},
        {"HullStern", {0.0f, kHullBottom + hullHeight * 0.5f, -third}, {plan.beam, hullHeight, third}},
        {"Cabin",
         {0.0f, kDeckHeight + 1.0f, -half + kCabinLength * 0.5f},
         {plan.beam * 0.6f, 2.0f, kCabinLength}},
    };
    for (const Part& p : parts) {
        SceneObject* part = Child(world, ship, p.name, p.center);
        auto* hull = part->AddComponent<engine::MeshCollider>();
        hull->size = p.size;
        part->AddComponent<engine::MeshRenderer>()->materials.push_back(hullMaterial);
        hazards->shipParts.push_back(part);
    }

    // Seats fill from the bow, row by row; seated passengers are parented to the deck.
    SceneObject* deck = Child(world, ship, "Deck", {0.0f, kDeckHeight, 0.0f});
    for (int i = 0; i < plan.seats; ++i) {
        const int row = i / plan.seatsPerRow;
        const int col = i % plan.seatsPerRow;
        const float across =
            (static_cast<float>(col) - static_cast<float>(plan.seatsPerRow - 1) * 0.5f) * kSeatPitch;
        const float along = half - kBowClearance - static_cast<float>(row) * kSeatPitch;
        SceneObject* seat = Child(world, deck, "Seat" + std::to_string(i + 1), {across, 0.0f, along});
        manager->spotTargets.push_back(seat->AddComponent<SpotTarget>());
    }
    manager->SelectedShip = deck;

    SceneObject* engineRoom = Child(world, ship, "EngineSound", {0.0f, kDeckHeight, -half});
    auto* engineSound = engineRoom->AddComponent<engine::AudioSource>();
    engineSound->clip = {"ShipEngine", 4.0f};
    engineSound->loop = true;
    drive->audioSource = engineSound;

    // The wake shows while the ship idles and hides while it is driven.
    for (const float side : {-1.0f, 1.0f}) {
        engine::ParticleSystem* trail =
            Effect(world, ship, side < 0.0f ? "WaterTrailPort" : "WaterTrailStarboard",
                   {side * plan.beam * 0.5f, 0.0f, -half});
        drive->waterTrails.push_back(trail->gameObject());
    }
    drive->waterSplash = Effect(world, ship, "WaterSplash", {0.0f, 0.0f, half})->gameObject();

    manager->SmokeTrails.push_back(
        Effect(world, ship, "Smoke", {0.0f, kDeckHeight + 2.5f, -half + kCabinLength * 0.5f})->gameObject());
    SceneObject* explosion = Effect(world, ship, "ExplosionEffect", {0.0f, kDeckHeight, 0.0f})->gameObject();
    explosion->SetActive(false);

    // All views keep the default priority: the most recently shown one wins, so the stop's and
    // the end's views take over from the driving view and hand back when hidden.
    auto* drivingView =
        ShipView(world, ship, "ShipCamera", {0.0f, plan.length * 0.8f, -plan.length * 1.5f}, ship);
    auto* noise = drivingView->gameObject()->AddComponent<engine::CameraNoise>();
    noise->amplitudeGain = 0.0f;  // still until a hit shakes it
    noise->frequencyGain = 0.0f;
    auto* boardingView =
        ShipView(world, ship, "CutSceneCamera", {plan.beam * 2.5f, 9.0f, -plan.length * 0.6f}, deck);
    boardingView->gameObject()->SetActive(false);
    auto* endView =
        ShipView(world, ship, "EndCutSceneCamera", {-plan.length, 5.0f, plan.length * 1.2f}, ship);
    endView->gameObject()->SetActive(false);
    manager->ShipCamera = drivingView;
    manager->CutSceneCamera = boardingView;
    manager->EndCutSceneCamera = endView;

    hazards->shipManager = manager;
    hazards->splineController = follower;
    hazards->colliders.assign(landing.begin(), landing.end());
    hazards->upforce = kUpForce;
    hazards->shipForce = kShipForce;
    hazards->ExplosionEffect = explosion;
    hazards->CollisionClip = {{"SmallHit", 0.8f}, {"ShipWreck", 2.5f}};
    hazards->audioSource = hitSound;
    return ship;
}

}  // namespace content::boat
