// Virtual cameras: candidate views that a CameraBrain chooses between by priority. Each one
// computes a pose from its own transform or from follow / look-at targets, optionally orbiting
// the follow target, plus the shake of a CameraNoise on the same object. The camera system keeps
// the enabled ones in the order they were enabled, which breaks priority ties.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"

namespace engine {

class SceneObject;

/// One orbit angle in degrees, driven by an input value or written directly.
struct OrbitalAxis {
    float value = 0.0f;
    float minValue = -180.0f;
    float maxValue = 180.0f;
    /// Wrap around [minValue, maxValue) instead of clamping into [minValue, maxValue].
    bool wrap = true;
    float speed = 300.0f;         // degrees per second at full input
    float inputAxisValue = 0.0f;  // -1..1, written by input code

    /// `angle` brought into range (wrapped or clamped); minValue for an empty range.
    [[nodiscard]] float InRange(float angle) const;
    /// Adds input × speed × `dt` seconds to the value, then brings it into range.
    void Advance(float dt);
};

/// How a following virtual camera places itself around its follow target.
enum class CameraBinding {
    World,   // target position + followOffset in world axes
    Target,  // target position + followOffset turned by the target's rotation
    Orbit,   // target position + followOffset turned about world up by orbitalAxis.value
};

class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    /// Moves with this target when set; otherwise the camera's own transform is the pose.
    Handle<SceneObject> follow;
    /// Turns toward this target when set.
    Handle<SceneObject> lookAt;
    float fieldOfView = 60.0f;  // lens, vertical degrees
    CameraBinding binding = CameraBinding::World;
    Vec3 followOffset{0.0f, 2.0f, -4.0f};
    /// Used by CameraBinding::Orbit; its input is applied every frame.
    OrbitalAxis orbitalAxis;

    /// The pose this camera asks for now, shake included. Without a look-at target the rotation
    /// is the follow target's (Target), the orbit's yaw (Orbit) or the camera's own.
    [[nodiscard]] CameraState State() const;
    /// Position in the enable order (larger is more recent); 0 while not enabled.
    [[nodiscard]] uint64_t EnableOrder() const { return enableOrder; }

    /// Replaces a bad lens or orbit range by defaults (logged).
    void Awake() override;
    /// Joins the camera system as the most recently enabled camera.
    void OnEnable() override;
    /// Leaves the camera system.
    void OnDisable() override;
    /// Applies the orbit input.
    void Update() override;

private:
    uint64_t enableOrder = 0;
};

/// Deterministic shake added to the pose of the virtual camera on the same object: sums of
/// sines with seeded frequencies and phases, scaled by amplitudeGain (0 means none).
class CameraNoise : public Behaviour {
public:
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    float positionAmplitude = 0.1f;  // metres at gain 1
    float rotationAmplitude = 1.0f;  // degrees at gain 1
    float frequency = 1.0f;          // cycles per second at gain 1
    uint32_t seed = 1;

    /// Offset in the camera's own axes, metres.
    [[nodiscard]] Vec3 PositionOffset() const;
    /// Extra pitch, yaw and roll in degrees.
    [[nodiscard]] Vec3 RotationOffset() const;
    /// Advances the shake by the frame's game time × frequencyGain.
    void Update() override;

private:
    [[nodiscard]] float Channel(int index) const;
    double phase = 0.0;  // noise seconds
};

/// The world's enabled virtual cameras (in enable order); used by the brain.
class CameraSystem : public Subsystem {
public:
    /// Registers `camera` as the most recently enabled one.
    void AddCamera(VirtualCamera* camera);
    /// Forgets `camera` (and any destroyed entries).
    void RemoveCamera(VirtualCamera* camera);
    /// Highest priority among active, enabled cameras; ties go to the most recently enabled.
    [[nodiscard]] VirtualCamera* Pick() const;
    /// A fresh, increasing enable stamp.
    [[nodiscard]] uint64_t NextEnableOrder() { return ++enableCounter; }

private:
    std::vector<Handle<VirtualCamera>> cameras;
    uint64_t enableCounter = 0;
};

}  // namespace engine
