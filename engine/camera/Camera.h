// The rendering camera as plain lens data, and the pose type the camera package passes around.
// The main camera is the first active, enabled Camera (in object creation order) on an object
// tagged "MainCamera"; a CameraBrain on that object writes its pose and field of view.
#pragma once
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// A camera pose with its vertical field of view in degrees.
struct CameraState {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60.0f;
};

/// Interpolates poses: positions and field of view linearly, rotations the shortest way round.
CameraState BlendStates(const CameraState& from, const CameraState& to, float t);

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();
};

class Camera : public Behaviour {
public:
    float aspect = 16.0f / 9.0f;  // width / height
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClip = 0.3f;        // metres
    float farClip = 1000.0f;      // metres

    /// The main camera of the current world, or null. Valid until the end of the frame.
    [[nodiscard]] static Camera* Main();
    /// This camera's pose and field of view now.
    [[nodiscard]] CameraState State() const;
    /// The ray through a screen point in pixels (origin bottom-left, the platform's screen size).
    [[nodiscard]] Ray ScreenPointToRay(Vec2 pixel) const;
    /// The screen point in pixels (origin bottom-left) that `world` shows at, the inverse of
    /// ScreenPointToRay; none for a point behind the camera.
    [[nodiscard]] std::optional<Vec2> WorldToScreenPoint(Vec3 world) const;

    /// Replaces bad lens data (non-positive sizes, clip planes out of order) by defaults.
    void Awake() override;
};

}  // namespace engine
