// Drives a physics body with the keyboard-style axes: "Horizontal" turns it about its up axis,
// "Vertical" pushes it forward as an acceleration; its centre of mass sits 1 m below.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/physics/RigidBody.h"
#include "park/core/GameClasses.h"

class HoverboardController : public engine::Behaviour {
public:
    /// Metres per second squared at full input.
    float forwardSpeed = 5.0f;
    /// Degrees per second at full input.
    float rotationSpeed = 3.0f;
    /// Not read.
    engine::Handle<SingleJoystick> joystick;

    void Start() override;
    void Update() override;

    /// One step of the drive from the raw input axes.
    void HandleInput();

private:
    engine::Handle<engine::RigidBody> rb;
    /// Not read.
    engine::Vec3 input01;
};
