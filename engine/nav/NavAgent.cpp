/*
 * Moves an agent in a straight line toward its goal, and keeps a box of walkable area around a
 * followed object. SetDestination only stores the goal and its distance; Update does the moving
 * and turning, without asking the grid or the areas. The builder is registered with the NavSystem
 * while enabled and recomputes its box in Update.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
// An arriving agent stops this far inside its stopping distance, so that measuring again from
// where it stands never lands a rounding error outside it.
constexpr float kArrivalSlack = 1e-3f;
}  // namespace

bool NavAgent::SetDestination(Vec3 target) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("nav", "SetDestination on an inactive agent" +
                                (gameObject() ? " (" + gameObject()->name + ")" : std::string()));
        return false;
    }
    goal = target;
    pathSet = true;
    remaining = Distance(transform()->Position(), goal);
    return true;
}

void NavAgent::ResetPath() {
    pathSet = false;
    remaining = std::numeric_limits<float>::infinity();
    lastVelocity = {};
}

bool NavAgent::isOnNavMesh() const {
    return transform() != nullptr && NavSystem::Current().IsOnNavMesh(transform()->Position());
}

void NavAgent::Update() {
    lastVelocity = {};
    if (!pathSet) return;
    Transform* t = transform();
    const Vec3 pos = t->Position();
    const Vec3 to = goal - pos;
    const float dist = to.Length();
    const float stop = std::max(0.0f, stoppingDistance);
    const float dt = Time::deltaTime();
    // As `stop` is never negative, a zero distance leaves here, before the division by it; a zero
    // or NaN frame time leaves too.
    if (isStopped || dist <= stop || !(dt > 0.0f)) {
        remaining = dist;
        return;
    }
    const Vec3 dir = to / dist;
    const float step = std::max(0.0f, speed) * dt;
    // With stop 2, distance 2.05 and step 0.07, the step would end at 1.98, so the agent is put
    // 1.999 from the goal instead. With stop 0 it lands on the goal itself.
    const Vec3 next = dist - step <= stop ? goal - dir * (stop - std::min(stop, kArrivalSlack)) : pos + dir * step;
    t->SetPosition(next);
    remaining = Distance(next, goal);
    lastVelocity = (next - pos) / dt;
    const Vec3 flat{dir.x, 0.0f, dir.z};
    if (flat.LengthSquared() > 1e-12f && angularSpeed > 0.0f)
        t->SetRotation(RotateTowards(t->Rotation(), Quat::LookRotation(flat), angularSpeed * dt));
}

// ---------------------------------------------------------------- the area builder

void NavMeshBuilder::Build() {
    SceneObject* centre = tracked.Get();
    if (centre == nullptr) centre = gameObject();
    if (centre == nullptr) return;
    // A negative size is taken as positive, so the box's min stays below its max.
    const Vec3 half = Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f;
    const Vec3 c = centre->transform().Position();
    area = {c - half, c + half};
    builtFor = centre->Id();
    framesSinceBuild = 0;
}

void NavMeshBuilder::OnEnable() {
    NavSystem::Current().AddArea(this);
    Build();
}

void NavMeshBuilder::OnDisable() { NavSystem::Current().RemoveArea(this); }

void NavMeshBuilder::Update() {
    const SceneObject* centre = tracked.Get();
    const uint64_t current = centre != nullptr ? centre->Id() : (gameObject() ? gameObject()->Id() : 0);
    // A change of followed object rebuilds at once; otherwise, with 5 frames between builds, the
    // fifth Update after a build does.
    if (current != builtFor || ++framesSinceBuild >= std::max(1, framesBetweenBuilds)) Build();
}

}  // namespace engine
