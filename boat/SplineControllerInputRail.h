// The ship's hold-to-move drive: while the control is held the route follower's speed eases
// toward the cruising speed, on release toward zero. The engine sound's pitch follows the speed
// and the wake effects and the start prompt switch with the control.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/spline/SplineFollower.h"

class SplineControllerInputRail : public engine::Behaviour {
public:
    float limit = 30.0f;  // easing responsiveness, per second of smoothed frame time
    engine::Handle<engine::SplineFollower> splineController;
    bool isMove = false;     // the control is held
    float tempSpeed = 0.0f;  // the speed after the last held step
    int speed = 15;          // cruising speed, in the follower's units per second
    float time = 0.0f;
    engine::Handle<engine::AudioSource> audioSource;
    std::vector<engine::Handle<engine::SceneObject>> waterTrails;
    engine::Handle<engine::SceneObject> waterSplash;

    /// The control is pressed: hold, wake effects hidden.
    void isPressed();
    /// The control is released: wake effects shown.
    void isUnPressed();
    void FixedUpdate() override;
};
