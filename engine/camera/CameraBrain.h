// The brain on the main camera's object. Each LateUpdate it takes the live virtual camera (the
// camera system's pick), blends from the previous view to it over defaultBlend seconds with an
// ease in-out curve (0 cuts), and writes the result to its transform and to the Camera's field
// of view. cameraActivated is raised after the new view is written.
#pragma once
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

class CameraBrain : public Behaviour {
public:
    /// Seconds of every blend between two live cameras; 0 or less cuts.
    float defaultBlend = 2.0f;
    /// Blends run on real time instead of game time (they go on at time scale 0).
    bool ignoreTimeScale = false;
    /// Raised with (incoming, outgoing) when the live camera changes; either may be null.
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;

    /// The live virtual camera as of the last LateUpdate, or null.
    [[nodiscard]] VirtualCamera* ActiveVirtualCamera() const { return live.Get(); }
    /// A blend toward the live camera is under way.
    [[nodiscard]] bool IsBlending() const { return isBlending; }
    /// Eased share of the live camera in the view, 0..1; 1 when not blending.
    [[nodiscard]] float BlendWeight() const;
    /// The view written by the last LateUpdate.
    [[nodiscard]] const CameraState& Output() const { return output; }

    /// Ease in-out used by blends: 0 at 0, 1/2 at 1/2, 1 at 1, flat at both ends.
    [[nodiscard]] static float Ease(float t);

    /// Picks the live camera, advances the blend and writes the view.
    void LateUpdate() override;

private:
    void BeginBlend(VirtualCamera* outgoing);
    void Write(const CameraState& state);

    Handle<VirtualCamera> live;
    Handle<VirtualCamera> blendFrom;  // null when blending from a still snapshot
    CameraState fromSnapshot;
    CameraState output;
    bool hasOutput = false;
    bool isBlending = false;
    int64_t blendElapsedTicks = 0;
    int64_t blendTicks = 0;
};

}  // namespace engine
