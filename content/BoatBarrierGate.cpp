/*
 * Compares a fresh proximity test with the barrier's isRed flag each frame and acts only on a
 * difference, so the animation and sound start once per change.
 */
#include "content/BoatBarrierGate.h"

#include "boat/BarierMechanics.h"
#include "engine/Transform.h"

namespace content {

bool BoatBarrierGate::IsVesselNear() const {
    const BarierMechanics* gate = barrier.Get();
    const engine::SceneObject* point = crossing.Get();
    if (gate == nullptr || point == nullptr) return false;
    const engine::Vec3 c = point->transform().Position();
    for (const auto& follower : gate->MovingObstacles) {
        const engine::SplineFollower* vessel = follower.Get();
        if (vessel == nullptr || !vessel->IsActiveAndEnabled()) continue;
        engine::Vec3 d = vessel->transform()->Position() - c;
        // Height is ignored and squares are compared: with a radius of 15, an offset of 9 by 12
        // gives 225 and still counts as near.
        d.y = 0.0f;
        if (d.LengthSquared() <= redRadius * redRadius) return true;
    }
    return false;
}

void BoatBarrierGate::Update() {
    BarierMechanics* gate = barrier.Get();
    engine::Animator* track = animator.Get();
    // While the animator is off, isRed keeps its last value.
    if (gate == nullptr || track == nullptr || !track->IsEnabled()) return;
    const bool red = IsVesselNear();
    if (red == gate->isRed) return;
    gate->isRed = red;
    track->Play(red ? "Closed" : "Open");
    if (red)
        gate->PlayBarrierClosingSound();
    else
        gate->PlayBarrierOpeningSound();
}

}  // namespace content
