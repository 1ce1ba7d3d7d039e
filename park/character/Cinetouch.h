// Orbits a virtual camera around the character while a finger drags across the touch field,
// in every physics step; only the horizontal movement turns the orbit.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/TouchStick.h"

class Cinetouch : public engine::Behaviour {
public:
    /// The orbiting camera.
    engine::Handle<engine::VirtualCamera> cineCam;
    /// The screen area dragged with a finger.
    engine::Handle<engine::TouchField> touchField;
    /// Horizontal orbit sensitivity.
    float SenstivityX = 2.0f;
    /// Vertical orbit sensitivity; not read.
    float SenstivityY = 2.0f;

    void Start() override;
    void FixedUpdate() override;

    /// Does nothing.
    void AutoSetCamera();

private:
    /// The camera whose orbital axis value is the orbit angle; taken from cineCam on the first frame.
    engine::Handle<engine::VirtualCamera> orbital;
};
