/*
 * Sums what callers add into one total per mode, and joins or leaves the current world's physics
 * system as the component is enabled or disabled.
 */
#include "engine/physics/RigidBody.h"

#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace engine {

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingForce += force; break;
        case ForceMode::Impulse: pendingImpulse += force; break;
        case ForceMode::VelocityChange: pendingVelocity += force; break;
        case ForceMode::Acceleration: pendingAcceleration += force; break;
    }
}

void RigidBody::ClearForces() {
    // Velocity is left alone, so motion already gained carries on.
    pendingForce = pendingImpulse = pendingAcceleration = pendingVelocity = Vec3::Zero();
}

void RigidBody::OnEnable() { World::Current().System<PhysicsSystem>().AddBody(this); }

void RigidBody::OnDisable() { World::Current().System<PhysicsSystem>().RemoveBody(this); }

}  // namespace engine
