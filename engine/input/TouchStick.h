// On-screen touch controls: a virtual stick that turns one finger into two raw axes with press
// and release edges, and a look field that reports finger movement. Both read the input
// system's device state, sampled once per frame before the fixed steps.
#pragma once
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/input/InputSystem.h"

namespace engine {

class TouchStick : public Behaviour {
public:
    /// Which device finger slot this stick reads (0 .. InputSystem::kStickChannels - 1).
    int channel = 0;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    /// Editor flag: the stick is drawn at a fixed place instead of following the finger.
    bool isFixedPosition = false;

    /// Finger held on the stick as of this frame's sample.
    [[nodiscard]] bool IsPressed() const { return pressed; }
    /// True in the frame the press was sampled; inside fixed steps, in the first step after it.
    [[nodiscard]] bool WasJustPressed() const;
    /// True in the frame the release happened; inside fixed steps, in the first step at or after
    /// it, even when the release frame ran no fixed step. Each context sees a release once.
    [[nodiscard]] bool WasJustReleased() const;
    /// Both axes in -1..1, inside the unit circle; zero while not pressed.
    [[nodiscard]] Vec2 Value() const { return value; }
    [[nodiscard]] float Horizontal() const { return value.x; }
    [[nodiscard]] float Vertical() const { return value.y; }
    /// The axis this stick reports under `name`; 0 for a name it does not claim.
    [[nodiscard]] float AxisRaw(std::string_view name) const;
    /// Lets go now: not pressed, zero axes and a release edge if it was pressed. A finger still
    /// down on the device is ignored until it lifts.
    void ReleaseAllTouches();

    /// Reads the device slot; called by the input system in the input phase.
    void Sample(const StickDevice& device, const Clock& clock);

    /// Joins the input system; a finger already down is ignored until it lifts.
    void OnEnable() override;
    /// Lets go (as ReleaseAllTouches) and leaves the input system.
    void OnDisable() override;

private:
    bool pressed = false;
    Vec2 value;
    InputEdge pressEdge, releaseEdge;
    uint32_t seenPresses = 0;
    uint32_t seenReleases = 0;
    bool ignoreHeldFinger = false;
};

/// A screen area dragged with a finger (camera look): movement since the previous frame.
class TouchField : public Behaviour {
public:
    /// A finger is on the field as of this frame's sample.
    [[nodiscard]] bool IsPressed() const;
    /// Movement since the previous frame in screen pixels; zero while not pressed or disabled.
    [[nodiscard]] Vec2 Delta() const;
};

}  // namespace engine
