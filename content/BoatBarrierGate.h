// The barrier gate's animation track on a boat route: while the gate's animator runs (the barrier
// switches it on when the ship first enters its zone), the lamp is red whenever one of the
// barrier's crossing vessels is within reach of the crossing and green otherwise, and each change
// plays the gate's sound: closing as it turns red, opening as it turns green.
#pragma once
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "park/core/GameClasses.h"

namespace content {

class BoatBarrierGate : public engine::Behaviour {
public:
    engine::Handle<BarierMechanics> barrier;
    engine::Handle<engine::Animator> animator;     // the gate's own; the track runs only while it is enabled
    engine::Handle<engine::SceneObject> crossing;  // where the vessels cross the ship's route
    float redRadius = 15.0f;                       // units, measured on the water plane

    /// True when a live crossing vessel of the barrier is within redRadius of the crossing.
    [[nodiscard]] bool IsVesselNear() const;
    void Update() override;
};

}  // namespace content
