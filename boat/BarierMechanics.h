// A barrier gate on a boat route: while the ship is in its zone the park's traffic-light panel
// shows the red or green lamp that the gate's animation sets; the animation also calls the gate
// sounds.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/spline/SplineFollower.h"

class BarierMechanics : public engine::Behaviour {
public:
    bool isRed = false;     // written by the gate's animation
    bool inTrigger = false; // the ship is in the zone
    engine::Handle<engine::AudioSource> audioSource;
    std::vector<engine::AudioClip> clips;  // 0 opening, 1 closing
    std::vector<engine::Handle<engine::SplineFollower>> MovingObstacles;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void Update() override;
    void PlayBarrierOpeningSound();
    void PlayBarrierClosingSound();
    /// Puts each moving obstacle at a random early point of its route.
    void ResetPosition();

private:
    /// The ship is out of the zone: the park's traffic light goes off.
    void ShipLeft();

    // The ship in the zone. A ship wrecked (destroyed) there never sends its exit, so a zone
    // whose ship is gone counts it as left, or it would drive the shared light for good.
    engine::Handle<engine::Collider> shipInZone;
};
