// Turns the third-person camera's follow target from the look input, late in every frame, with
// the pitch held between BottomClamp and TopClamp and the yaw only wrapped.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/input/InputHolder.h"

class PlayerCameraControl : public engine::Behaviour {
public:
    /// The object the third-person camera follows; its rotation is written here.
    engine::Handle<engine::SceneObject> CameraFollowTarget;
    /// Extra pitch in degrees added when the rotation is written.
    float CameraAngleOverride = 0.0f;
    /// When set, look input is ignored.
    bool LockCameraPosition = false;
    /// Highest pitch in degrees.
    float TopClamp = 70.0f;
    /// Lowest pitch in degrees.
    float BottomClamp = -30.0f;

    void Start() override;
    void LateUpdate() override;

private:
    /// The current control scheme is "KeyboardMouse".
    [[nodiscard]] bool IsCurrentDeviceMouse() const;
    /// One wrap step of `angle` by 360 degrees, then a clamp into [minimum, maximum].
    static float ClampAngle(float angle, float minimum, float maximum);

    float _cameraTargetYaw = 0.0f;
    float _cameraTargetPitch = 0.0f;
    /// Minimum squared length of the look input.
    static constexpr float _threshold = 0.01f;
    engine::Handle<engine::InputHolder> _input;
    /// Reports the current control scheme.
    engine::Handle<engine::InputHolder> _playerInput;
};
