// A rigid body: moves its object each fixed step from its velocity, gravity, drag and the forces
// added since the previous step. Dynamic bodies are pushed out of solid colliders and report
// collision-enter; kinematic bodies are moved by game code only. Bodies never rotate.
#pragma once
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// How AddForce reads its vector: newtons, newton-seconds, metres per second, or metres per
/// second squared (the last two ignore the mass).
enum class ForceMode : uint8_t { Force, Impulse, VelocityChange, Acceleration };

class RigidBody : public Behaviour {
public:
    float mass = 1.0f;      // kilograms; values not above 0 are logged and count as 1
    Vec3 velocity;          // metres per second
    bool useGravity = true;
    float drag = 0.0f;      // per second: each step scales the velocity by 1 / (1 + drag * dt)
    bool isKinematic = false;
    /// Local metres from the object's origin. Bodies never rotate, so only a renderer or a
    /// later solver reads it.
    Vec3 centerOfMass;

    /// Adds to the next fixed step; kinematic bodies drop what they are given.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Forgets the forces and impulses added since the last step.
    void ClearForces();
    /// True when the step moves it (not kinematic).
    [[nodiscard]] bool IsDynamic() const { return !isKinematic; }

    /// Registers with the current world's physics system.
    void OnEnable() override;
    /// Leaves the physics system; its colliders count as static from the next step.
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    // The physics system's slot; a clone starts unregistered.
    struct Registration {
        int index = -1;
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) { return *this; }
    };
    Registration registration;
    Vec3 pendingForce;         // newtons
    Vec3 pendingImpulse;       // newton-seconds
    Vec3 pendingAcceleration;  // metres per second squared
    Vec3 pendingVelocity;      // metres per second
    bool hasWarnedMass = false;
};

}  // namespace engine
