// Touch and button input. Devices (a touch screen, a keyboard, the scripted driver) write raw
// device state at any time; the system samples it once per frame, in the input phase before the
// fixed steps, so every reader in a frame sees the same values. Press and release edges latch
// per frame for frame code and per fixed step for fixed-step code (see InputEdge).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

class Behaviour;
class InputSystem;
class TouchStick;

/// When an edge (a press or a release) was sampled, and who may still see it. Frame code sees it
/// during the frame it was sampled in; fixed-step code sees it during the first fixed step at or
/// after that moment, which may fall in a later frame when the sampling frame runs no fixed step.
struct InputEdge {
    int64_t frame = -1;
    int64_t fixedStep = -1;

    /// Records an edge happening now (in the input phase, in frame code or inside a fixed step).
    void Mark(const Clock& clock) {
        frame = clock.frameCount;
        fixedStep = clock.inFixedStep ? clock.fixedStepCount : clock.fixedStepCount + 1;
    }
    /// Whether the caller, in its current context (fixed step or not), sees the edge now.
    [[nodiscard]] bool IsSeen(const Clock& clock) const {
        return clock.inFixedStep ? clock.fixedStepCount == fixedStep : clock.frameCount == frame;
    }
};

/// Raw state of one finger on an on-screen stick, as a device reports it.
struct StickDevice {
    bool isDown = false;
    Vec2 deflection;        // from the stick's centre; the stick clamps it to the unit circle
    uint32_t presses = 0;   // finger-down count so far; a press and a release may share a frame
    uint32_t releases = 0;  // finger-up count so far
};

/// Raw state of the primary pointer (a finger on the screen, the mouse's main button).
struct PointerDevice {
    bool isDown = false;
    Vec2 position;          // screen pixels, origin bottom-left
    uint32_t presses = 0;   // a press and a release may share a frame
    uint32_t releases = 0;
};

/// Something that writes device state right before each sample (the scripted driver, a replay).
class InputDriver {
public:
    virtual ~InputDriver() = default;
    /// Called in the input phase, in the order drivers were added, before sampling.
    virtual void FeedDevices(InputSystem& input) = 0;
};

class InputSystem : public Subsystem {
public:
    static constexpr int kStickChannels = 4;

    // Device side: what a device or a driver writes. Takes effect at the next sample.
    /// Puts the finger on stick `channel` (or moves it there); deflection per axis in -1..1.
    void PressStick(int channel, Vec2 deflection);
    /// Lifts the finger from stick `channel`; nothing happens when it is not down.
    void ReleaseStick(int channel);
    /// The raw device state of stick `channel` (valid for the system's lifetime).
    [[nodiscard]] const StickDevice& Stick(int channel) const;
    /// Presses the named button (held until ReleaseButton).
    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);
    /// Puts a finger on the look field; its movement is added with AddDragDelta.
    void BeginDrag();
    void EndDrag();
    /// Adds pointer movement in screen pixels; the sum is reported by the next sample.
    void AddDragDelta(Vec2 pixels);
    /// Sets a keyboard-style axis, clamped to -1..1.
    void SetDeviceAxis(std::string_view name, float value);
    /// Puts the primary pointer down at `pixel` (screen pixels), or moves it there while down.
    void PressPointer(Vec2 pixel);
    /// Lifts the primary pointer; nothing happens when it is not down.
    void ReleasePointer();
    /// The raw primary-pointer state (valid for the system's lifetime).
    [[nodiscard]] const PointerDevice& Pointer() const { return pointerDevice; }

    // Registration, by the components of this package.
    /// Sticks are sampled in the order they were added; a stick stays added while enabled.
    void AddStick(TouchStick* stick);
    void RemoveStick(TouchStick* stick);
    /// `driver` must also derive from InputDriver; it is fed while it is active and enabled.
    void AddDriver(Behaviour* driver);
    void RemoveDriver(Behaviour* driver);

    // Sampled state: what game code reads.
    /// A pressed stick claiming `name` wins, then the device axis; 0 for an unknown name.
    [[nodiscard]] float AxisRaw(std::string_view name) const;
    [[nodiscard]] bool IsButtonHeld(std::string_view name) const;
    /// True for the one frame (or first fixed step) after the press was sampled.
    [[nodiscard]] bool WasButtonPressed(std::string_view name) const;
    [[nodiscard]] bool WasButtonReleased(std::string_view name) const;
    /// A finger is on the look field as of this frame's sample.
    [[nodiscard]] bool IsDragging() const { return dragging; }
    /// Pointer movement on the look field since the previous frame, in pixels; zero when idle.
    [[nodiscard]] Vec2 DragDelta() const { return dragDelta; }
    /// The primary pointer is down as of this frame's sample.
    [[nodiscard]] bool IsPointerHeld() const { return pointerHeld; }
    /// True for the one frame (or first fixed step) after the pointer's press was sampled.
    [[nodiscard]] bool WasPointerPressed() const;
    /// True for the one frame (or first fixed step) after the pointer's release was sampled.
    [[nodiscard]] bool WasPointerReleased() const;
    /// Where the primary pointer is (or was last down), in screen pixels, as of this sample.
    [[nodiscard]] Vec2 PointerPosition() const { return pointerPosition; }

    /// Feeds the drivers, then samples sticks, buttons, axes and the look field.
    void SampleInput() override;

private:
    struct Button {
        std::string name;
        bool isDown = false;
        uint32_t presses = 0, releases = 0;
        uint32_t seenPresses = 0, seenReleases = 0;
        bool held = false;
        InputEdge pressEdge, releaseEdge;
    };
    struct DeviceAxis {
        std::string name;
        float value = 0.0f;
        float sampled = 0.0f;
    };
    Button* FindButton(std::string_view name);
    [[nodiscard]] const Button* FindButton(std::string_view name) const;
    Button& ButtonNamed(std::string_view name);
    [[nodiscard]] static int CheckedChannel(int channel);

    std::array<StickDevice, kStickChannels> stickDevices{};
    std::vector<Button> buttons;
    std::vector<DeviceAxis> axes;
    std::vector<Handle<TouchStick>> sticks;
    std::vector<Handle<Behaviour>> drivers;
    bool dragDown = false;
    Vec2 pendingDrag;
    bool dragging = false;
    Vec2 dragDelta;
    PointerDevice pointerDevice;
    uint32_t seenPointerPresses = 0, seenPointerReleases = 0;
    bool pointerHeld = false;
    Vec2 pointerPosition;
    InputEdge pointerPressEdge, pointerReleaseEdge;
};

/// Facade over the current world's input system, for game code.
namespace Input {
/// Raw axis value in -1..1 (a pressed stick's "Horizontal" / "Vertical", or a device axis).
float GetAxisRaw(std::string_view name);
/// Held as of this frame's sample.
bool GetButton(std::string_view name);
/// The press was sampled in this frame (in a fixed step: this is the first step after it).
bool GetButtonDown(std::string_view name);
/// The release was sampled in this frame (in a fixed step: this is the first step after it).
bool GetButtonUp(std::string_view name);
/// Look-field movement since the previous frame, in pixels.
Vec2 GetDragDelta();
/// The primary pointer is held as of this frame's sample.
bool GetPointer();
/// The primary pointer's press was sampled in this frame (in a fixed step: the first step after it).
bool GetPointerDown();
/// The primary pointer's release was sampled in this frame (in a fixed step: the first step after it).
bool GetPointerUp();
/// The primary pointer's position in screen pixels (origin bottom-left) as of this sample.
Vec2 PointerPosition();
}  // namespace Input

}  // namespace engine
