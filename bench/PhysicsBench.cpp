// One fixed physics step of a park-sized scene: 300 capsules that move every step (character
// movers, or kinematic bodies moved by their transform) wandering among 100 trigger zones over
// one ground box. Each frame runs exactly one fixed step (50 frames per second).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Vec3;

constexpr int kMovers = 300;
constexpr int kZoneRows = 10;  // 10 x 10 zones
constexpr float kZoneSpacing = 6.0f;

// Walks a circle of `radius` metres around its start, one stride per fixed step.
class Wanderer : public engine::Behaviour {
public:
    float radius = 4.0f;
    float speed = 3.0f;  // metres per second
    float phase = 0.0f;
    bool useMover = true;

    void Start() override { anchor = transform()->Position(); }
    void FixedUpdate() override {
        float dt = engine::Time::deltaTime();
        phase += speed / radius * dt;
        Vec3 target = anchor + Vec3{std::cos(phase) * radius, 0.0f, std::sin(phase) * radius};
        if (useMover) {
            Vec3 delta = target - transform()->Position();
            GetComponent<engine::CharacterMover>()->Move({delta.x, -2.0f * dt, delta.z});
        } else {
            transform()->SetPosition({target.x, anchor.y, target.z});
        }
    }

private:
    Vec3 anchor;
};

void BuildPark(engine::World& world, bool useMovers) {
    engine::SceneObject* ground = world.CreateObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};

    float half = (kZoneRows - 1) * kZoneSpacing * 0.5f;
    for (int i = 0; i < kZoneRows * kZoneRows; ++i) {
        engine::SceneObject* zone = world.CreateObject("Zone");
        zone->transform().localPosition = {(i % kZoneRows) * kZoneSpacing - half, 1.0f,
                                           (i / kZoneRows) * kZoneSpacing - half};
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->size = {3, 2, 3};
        box->isTrigger = true;
    }

    for (int i = 0; i < kMovers; ++i) {
        engine::SceneObject* o = world.CreateObject("Visitor");
        float x = static_cast<float>(i % 20) * 3.0f - 30.0f;
        float z = static_cast<float>(i / 20) * 4.0f - 30.0f;
        o->transform().localPosition = {x, 0.0f, z};
        auto* w = o->AddComponent<Wanderer>();
        w->useMover = useMovers;
        w->phase = static_cast<float>(i) * 0.37f;
        w->radius = 2.0f + static_cast<float>(i % 5);
        if (useMovers) {
            auto* mover = o->AddComponent<engine::CharacterMover>();
            mover->radius = 0.4f;
            mover->height = 1.8f;
            mover->center = {0, 0.9f, 0};
        } else {
            o->AddComponent<engine::RigidBody>()->isKinematic = true;
            auto* capsule = o->AddComponent<engine::CapsuleCollider>();
            capsule->radius = 0.4f;
            capsule->height = 1.8f;
            capsule->center = {0, 0.9f, 0};
        }
    }
}

// Settles the scene for 100 steps, then times one step per iteration and reports the last
// step's counts and the time per trigger contact.
void StepAndReport(benchmark::State& state, engine::World& world) {
    for (int i = 0; i < 100; ++i) world.Step();
    auto& physics = world.System<engine::PhysicsSystem>();
    size_t contacts = 0;
    for (auto _ : state) {
        world.Step();
        contacts += physics.LastStepStats().triggerContacts;
    }
    const auto& stats = physics.LastStepStats();
    state.counters["colliders"] = static_cast<double>(stats.colliders);
    state.counters["triggerContacts"] = static_cast<double>(stats.triggerContacts);
    state.counters["narrowTests"] = static_cast<double>(stats.narrowTests);
    state.counters["per_contact"] = benchmark::Counter(static_cast<double>(contacts),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunPark(benchmark::State& state, bool useMovers) {
    engine::WorldOptions options;
    options.fps = 50.0;
    engine::World world(options);
    BuildPark(world, useMovers);
    StepAndReport(state, world);
}

void BM_PhysicsStepWithMovers(benchmark::State& state) { RunPark(state, true); }
void BM_PhysicsStepWithKinematicBodies(benchmark::State& state) { RunPark(state, false); }

BENCHMARK(BM_PhysicsStepWithMovers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepWithKinematicBodies)->Unit(benchmark::kMicrosecond);

// The trigger pass in a crowd: 300 capsules with kinematic bodies, each carrying a trigger
// capsule, shuffling inside a disc of 8 metres across, so that most pairs share grid cells.
constexpr int kCrowd = 300;
constexpr float kCrowdRadius = 4.0f;

void BuildCrowd(engine::World& world, int count, float radius) {
    engine::Rng rng(20240611);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = world.CreateObject("Visitor");
        const float angle = rng.Range(0.0f, 6.2831853f);
        const float r = radius * std::sqrt(rng.Range(0.0f, 1.0f));
        o->transform().localPosition = {std::cos(angle) * r, 0.0f, std::sin(angle) * r};
        auto* w = o->AddComponent<Wanderer>();
        w->useMover = false;
        w->phase = static_cast<float>(i) * 0.37f;
        w->radius = 0.2f + 0.1f * static_cast<float>(i % 5);
        w->speed = 0.5f;
        o->AddComponent<engine::RigidBody>()->isKinematic = true;
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        capsule->isTrigger = true;
    }
}

void BM_PhysicsStepWithACrowd(benchmark::State& state) {
    engine::WorldOptions options;
    options.fps = 50.0;
    engine::World world(options);
    BuildCrowd(world, kCrowd, kCrowdRadius);
    StepAndReport(state, world);
}
BENCHMARK(BM_PhysicsStepWithACrowd)->Unit(benchmark::kMicrosecond);

// The same crowd's density over four times the area: a trigger pass linear in the crowd costs
// the same per contact at either size.
void BM_PhysicsStepWithAWideCrowd(benchmark::State& state) {
    engine::WorldOptions options;
    options.fps = 50.0;
    engine::World world(options);
    BuildCrowd(world, 4 * kCrowd, 2.0f * kCrowdRadius);
    StepAndReport(state, world);
}
BENCHMARK(BM_PhysicsStepWithAWideCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
