// The bridge from the on-screen touch stick to the character: late in every frame it passes
// the stick's raw axes on through its output event, enables the controller when the stick is
// touched and stops the character when it is released.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/UI.h"
#include "engine/input/TouchStick.h"
#include "park/core/GameClasses.h"

class SingleJoystick : public engine::Behaviour {
public:
    /// Carries the stick's two axes; listeners are wired by the scene.
    class Event : public engine::ListenerList<engine::Vec2> {};

    void LateUpdate() override;
    /// Raises `joystickOutputEvent` with `pointerPosition` (stick axes, -1..1).
    void OutputPointerEventValue(engine::Vec2 pointerPosition);
    /// Does nothing; the stop on release is the controller's.
    void StopPlayer();

    bool joystickStaysInFixedPosition = false;
    int joystickHandleDistance = 4;

private:
    engine::Handle<engine::Image> bgImage;
    engine::Handle<engine::Image> joystickKnobImage;
    engine::Vec3 inputVector;
    engine::Vec3 unNormalizedInput;
    std::vector<engine::Vec3> fourCornersArray = std::vector<engine::Vec3>(4);
    engine::Vec2 bgImageStartPosition;
    bool warnedMissingStick = false;
    bool warnedMissingController = false;

public:
    Event joystickOutputEvent;
    engine::Handle<ThirdPersonController> tpsController;
    engine::Handle<engine::TouchStick> touchstick;
    float magnitudeMultiplier = 1.0f;
};
