// The bridge runs late in the frame, after the controller's own per-frame work: the axes it
// passes on are read by the controller in the next frame.
#include "park/character/SingleJoystick.h"

#include "engine/Log.h"
#include "engine/input/InputSystem.h"
#include "park/character/ThirdPersonController.h"

void SingleJoystick::LateUpdate() {
    engine::TouchStick* stick = touchstick.Get();
    if (stick == nullptr) {
        if (!warnedMissingStick)
            engine::Log::Warning("player", "stick bridge '" + gameObject()->name + "' has no touch stick; reads device axes");
        warnedMissingStick = true;
        OutputPointerEventValue({engine::Input::GetAxisRaw("Horizontal"), engine::Input::GetAxisRaw("Vertical")});
        return;
    }
    OutputPointerEventValue({stick->AxisRaw(stick->horizontalAxisName), stick->AxisRaw(stick->verticalAxisName)});

    ThirdPersonController* controller = tpsController.Get();
    if (controller == nullptr) {
        if (!warnedMissingController)
            engine::Log::Warning("player", "stick bridge '" + gameObject()->name + "' has no character controller");
        warnedMissingController = true;
        return;
    }
    if (stick->WasJustPressed()) {
        // A stop still pending from a release moments ago must not switch off the new touch.
        controller->CancelPendingStop();
        controller->SetEnabled(true);
    }
    if (stick->WasJustReleased()) controller->StopPlayer();
}

void SingleJoystick::OutputPointerEventValue(engine::Vec2 pointerPosition) { joystickOutputEvent.Invoke(pointerPosition); }

void SingleJoystick::StopPlayer() {}
