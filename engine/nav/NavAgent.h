// The navigation agent and the run-time walkable-area builder used on moving decks. An agent
// walks a straight line to its destination in Update and stops at its stopping distance; the
// remaining distance is known as soon as a destination is set, before the next frame.
#pragma once
#include <cstdint>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class SceneObject;

class NavAgent : public Behaviour {
public:
    float speed = 3.5f;             // units per second
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.0f;  // units short of the destination where the agent stops
    bool isStopped = false;         // while set the agent keeps its destination but stands still

    /// Walks to `target` (world position) from the next Update; the remaining distance is
    /// updated now. Refused with a warning (false) while the agent is not active and enabled.
    bool SetDestination(Vec3 target);
    /// Forgets the destination: no path, infinite remaining distance.
    void ResetPath();
    /// The last accepted destination (world position).
    [[nodiscard]] Vec3 destination() const { return goal; }
    /// Units left to the destination; infinity without one.
    [[nodiscard]] float remainingDistance() const { return remaining; }
    /// True from an accepted SetDestination until ResetPath.
    [[nodiscard]] bool hasPath() const { return pathSet; }
    /// Paths are made at once, so a path is never pending.
    [[nodiscard]] bool pathPending() const { return false; }
    /// Units per second moved in the last Update.
    [[nodiscard]] Vec3 velocity() const { return lastVelocity; }
    /// True inside an enabled NavMeshBuilder's area or on a walkable cell of the grid.
    [[nodiscard]] bool isOnNavMesh() const;

    void Update() override;
    void OnDisable() override { lastVelocity = {}; }

private:
    Vec3 goal;
    float remaining = std::numeric_limits<float>::infinity();
    Vec3 lastVelocity;
    bool pathSet = false;
};

/// Keeps a walkable area (a world box of `size`) centred on a tracked object, rebuilt every
/// few frames so that it moves with a ship. Registered with the NavSystem while enabled.
class NavMeshBuilder : public Behaviour {
public:
    Handle<SceneObject> tracked;     // the object the area follows; none: this object
    Vec3 size{20.0f, 6.0f, 20.0f};   // units
    int framesBetweenBuilds = 5;     // 1: every frame

    /// The area as last built.
    [[nodiscard]] const Bounds& Area() const { return area; }
    /// Rebuilds the area around the tracked object now.
    void Build();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Bounds area;
    uint64_t builtFor = 0;  // id of the object the area was last built around
    int framesSinceBuild = 0;
};

}  // namespace engine
