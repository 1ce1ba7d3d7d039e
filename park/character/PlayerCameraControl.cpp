/*
 * Accumulates look input into a yaw and a pitch, then writes both to the camera's follow target in
 * each late update. Start takes the yaw from the target's current rotation, so the view does not
 * jump sideways on the first frame.
 */
#include "park/character/PlayerCameraControl.h"

#include <limits>

#include "engine/Time.h"

void PlayerCameraControl::Start() {
    _input = GetComponent<engine::InputHolder>();
    _playerInput = _input;
    if (engine::SceneObject* target = CameraFollowTarget.Get()) {
        float yaw = target->transform().Rotation().Yaw();
        // Brings a negative heading into 0 to 360, so -90 becomes 270.
        _cameraTargetYaw = yaw < 0.0f ? yaw + 360.0f : yaw;
    }
}

void PlayerCameraControl::LateUpdate() {
    if (const engine::InputHolder* input = _input.Get()) {
        const engine::Vec2 look = input->look;
        if (look.x * look.x + look.y * look.y >= _threshold && !LockCameraPosition) {
            // Mouse look is already a movement per frame, whereas a stick gives a rate that must
            // be scaled by the frame time.
            const float multiplier = IsCurrentDeviceMouse() ? 1.0f : engine::Time::deltaTime();
            _cameraTargetYaw += look.x * multiplier;
            _cameraTargetPitch += look.y * multiplier;
        }
    }
    _cameraTargetYaw = ClampAngle(_cameraTargetYaw, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    // The clamped value is stored, so pushing past a limit builds up nothing that must be undone
    // first. CameraAngleOverride is added later and can carry the written pitch beyond the limits.
    _cameraTargetPitch = ClampAngle(_cameraTargetPitch, BottomClamp, TopClamp);
    if (engine::SceneObject* target = CameraFollowTarget.Get())
        target->transform().SetRotation(engine::Quat::Euler(_cameraTargetPitch + CameraAngleOverride, _cameraTargetYaw, 0.0f));
}

bool PlayerCameraControl::IsCurrentDeviceMouse() const {
    const engine::InputHolder* scheme = _playerInput.Get();
    return scheme != nullptr && scheme->IsCurrentDeviceMouse();
}

float PlayerCameraControl::ClampAngle(float angle, float minimum, float maximum) {
    // One step only: 370 becomes 10, but 800 becomes 440.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle < minimum ? minimum : (angle > maximum ? maximum : angle);
}
