/*
 * Keeps raw device state apart from the state the game reads: the Press, Release, Set and Add
 * calls change the raw side at any time, and SampleInput copies it across once per call. Sampling
 * first lets the registered drivers write, then reads sticks, buttons, axes, pointer and drag, so
 * driver input counts in the same sample. Presses and releases are counted rather than flagged,
 * and a count that differs from the one last seen marks an edge. The functions in the Input
 * namespace forward to the system of the current world.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/input/TouchStick.h"

namespace engine {

namespace {
constexpr std::string_view kTag = "input";

// Non-finite vectors are stopped on the device side, because a single NaN added to a running sum
// or stored as a position would spread to every reader.
bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Maps a bad channel to 0 with a warning, so the result can index stickDevices directly. With four
// channels, 3 passes unchanged while 4 and -1 both become 0.
int InputSystem::CheckedChannel(int channel) {
    if (channel >= 0 && channel < kStickChannels) return channel;
    Log::Warning(kTag, "stick channel " + std::to_string(channel) + " out of range; using 0");
    return 0;
}

// ---------------------------------------------------------------- device side

void InputSystem::PressStick(int channel, Vec2 deflection) {
    StickDevice& d = stickDevices[static_cast<size_t>(CheckedChannel(channel))];
    if (!IsFinite(deflection)) {
        Log::Warning(kTag, "stick deflection is not a number; using the centre");
        deflection = {};
    }
    // The count moves only on the change from up to down. Further calls while the finger is down
    // just move it and give no new press edge.
    if (!d.isDown) {
        d.isDown = true;
        ++d.presses;
    }
    d.deflection = deflection;
}

void InputSystem::ReleaseStick(int channel) {
    StickDevice& d = stickDevices[static_cast<size_t>(CheckedChannel(channel))];
    // A repeated release must not raise the count, or the stick would report a release without a
    // press.
    if (!d.isDown) return;
    d.isDown = false;
    d.deflection = {};
    ++d.releases;
}

const StickDevice& InputSystem::Stick(int channel) const {
    return stickDevices[static_cast<size_t>(CheckedChannel(channel))];
}

InputSystem::Button* InputSystem::FindButton(std::string_view name) {
    for (Button& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

const InputSystem::Button* InputSystem::FindButton(std::string_view name) const {
    for (const Button& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

// Creates the button on first use. The returned reference is good only until the next new button,
// since growing the vector can move its elements.
InputSystem::Button& InputSystem::ButtonNamed(std::string_view name) {
    if (Button* b = FindButton(name)) return *b;
    Button& b = buttons.emplace_back();
    b.name = std::string(name);
    return b;
}

void InputSystem::PressButton(std::string_view name) {
    Button& b = ButtonNamed(name);
    if (b.isDown) return;
    b.isDown = true;
    ++b.presses;
}

void InputSystem::ReleaseButton(std::string_view name) {
    // Looks the button up without creating it, so releasing a name that was never pressed leaves
    // no entry behind.
    Button* b = FindButton(name);
    if (b == nullptr || !b->isDown) return;
    b->isDown = false;
    ++b->releases;
}

void InputSystem::BeginDrag() { dragDown = true; }

void InputSystem::EndDrag() {
    dragDown = false;
    // Movement not yet sampled is dropped with the finger, so it cannot leak into a later drag.
    pendingDrag = {};
}

void InputSystem::AddDragDelta(Vec2 pixels) {
    if (!IsFinite(pixels)) {
        Log::Warning(kTag, "drag movement is not a number; ignored");
        return;
    }
    // Several moves between two samples add up: (3, 0) and then (2, 1) are reported as (5, 1).
    // Movement without a finger down is ignored.
    if (dragDown) pendingDrag = pendingDrag + pixels;
}

void InputSystem::SetDeviceAxis(std::string_view name, float value) {
    // Must come before the clamp, which passes NaN through unchanged. Infinity also ends up as 0
    // here, not as 1.
    if (!std::isfinite(value)) {
        Log::Warning(kTag, "axis '" + std::string(name) + "' set to a non-number; using 0");
        value = 0.0f;
    }
    value = std::clamp(value, -1.0f, 1.0f);
    for (DeviceAxis& a : axes)
        if (a.name == name) {
            a.value = value;
            return;
        }
    // A new axis starts with a sampled value of 0 and shows its real value from the next sample
    // on.
    axes.push_back({std::string(name), value, 0.0f});
}

void InputSystem::PressPointer(Vec2 pixel) {
    if (!IsFinite(pixel)) {
        Log::Warning(kTag, "pointer position is not a number; ignored");
        return;
    }
    if (!pointerDevice.isDown) {
        pointerDevice.isDown = true;
        ++pointerDevice.presses;
    }
    pointerDevice.position = pixel;
}

void InputSystem::ReleasePointer() {
    if (!pointerDevice.isDown) return;
    pointerDevice.isDown = false;
    ++pointerDevice.releases;
}

// ---------------------------------------------------------------- registration

void InputSystem::AddStick(TouchStick* stick) {
    assert(stick != nullptr);
    if (stick == nullptr) return;
    for (const auto& s : sticks)
        if (s.Get() == stick) return;
    sticks.emplace_back(stick);
}

void InputSystem::RemoveStick(TouchStick* stick) {
    // Cleared in place so that a removal during sampling does not shift the list.
    for (auto& s : sticks)
        if (s.Get() == stick) s = nullptr;
}

void InputSystem::AddDriver(Behaviour* driver) {
    // The list stores Behaviour handles, so the InputDriver side is checked once here; SampleInput
    // relies on that and uses its cast without a test.
    assert(driver != nullptr && dynamic_cast<InputDriver*>(driver) != nullptr);
    if (driver == nullptr || dynamic_cast<InputDriver*>(driver) == nullptr) return;
    for (const auto& d : drivers)
        if (d.Get() == driver) return;
    drivers.emplace_back(driver);
}

void InputSystem::RemoveDriver(Behaviour* driver) {
    // Emptied in place like the sticks, because a driver may remove itself while SampleInput is
    // walking the list.
    for (auto& d : drivers)
        if (d.Get() == driver) d = nullptr;
}

// ---------------------------------------------------------------- sampling

void InputSystem::SampleInput() {
    const Clock& clock = World::Current().clock;

    // Walks by index since FeedDevices can add drivers, which may reallocate the vector and would
    // invalidate iterators. A driver added this way is still fed in the same pass.
    for (size_t i = 0; i < drivers.size(); ++i) {
        Behaviour* b = drivers[i].Get();
        if (b != nullptr && b->IsActiveAndEnabled()) dynamic_cast<InputDriver*>(b)->FeedDevices(*this);
    }

    for (size_t i = 0; i < sticks.size(); ++i) {
        TouchStick* s = sticks[i].Get();
        if (s != nullptr) s->Sample(Stick(s->channel), clock);
    }

    for (Button& b : buttons) {
        // Comparing counts catches a tap that begins and ends between two samples: both edges are
        // marked although held stays false.
        if (b.presses != b.seenPresses) b.pressEdge.Mark(clock);
        if (b.releases != b.seenReleases) b.releaseEdge.Mark(clock);
        b.seenPresses = b.presses;
        b.seenReleases = b.releases;
        b.held = b.isDown;
    }

    for (DeviceAxis& a : axes) a.sampled = a.value;

    if (pointerDevice.presses != seenPointerPresses) pointerPressEdge.Mark(clock);
    if (pointerDevice.releases != seenPointerReleases) pointerReleaseEdge.Mark(clock);
    seenPointerPresses = pointerDevice.presses;
    seenPointerReleases = pointerDevice.releases;
    pointerHeld = pointerDevice.isDown;
    pointerPosition = pointerDevice.position;

    dragging = dragDown;
    // The sum is handed over and then cleared, so each sample reports only the movement since the
    // one before it.
    dragDelta = dragDown ? pendingDrag : Vec2{};
    pendingDrag = {};

    // Emptied entries are erased only now, after the index loops above have finished with both
    // lists.
    std::erase_if(sticks, [](const Handle<TouchStick>& s) { return s.Get() == nullptr; });
    std::erase_if(drivers, [](const Handle<Behaviour>& d) { return d.Get() == nullptr; });
}

// ---------------------------------------------------------------- sampled state

float InputSystem::AxisRaw(std::string_view name) const {
    for (const auto& h : sticks) {
        const TouchStick* s = h.Get();
        // A stick that is not pressed is passed over, which lets the device axis of the same name
        // through. A pressed stick resting at its centre still wins and returns 0.
        if (s == nullptr || !s->IsPressed()) continue;
        if (s->horizontalAxisName == name || s->verticalAxisName == name) return s->AxisRaw(name);
    }
    for (const DeviceAxis& a : axes)
        if (a.name == name) return a.sampled;
    return 0.0f;
}

bool InputSystem::IsButtonHeld(std::string_view name) const {
    const Button* b = FindButton(name);
    return b != nullptr && b->held;
}

// The answer depends on where the caller runs. A press sampled in frame 10, outside a fixed step
// and with fixedStepCount at 7, is seen by frame code during frame 10 and by fixed-step code
// during step 8.
bool InputSystem::WasButtonPressed(std::string_view name) const {
    const Button* b = FindButton(name);
    return b != nullptr && b->pressEdge.IsSeen(World::Current().clock);
}

bool InputSystem::WasButtonReleased(std::string_view name) const {
    const Button* b = FindButton(name);
    return b != nullptr && b->releaseEdge.IsSeen(World::Current().clock);
}

bool InputSystem::WasPointerPressed() const { return pointerPressEdge.IsSeen(World::Current().clock); }

bool InputSystem::WasPointerReleased() const { return pointerReleaseEdge.IsSeen(World::Current().clock); }

namespace Input {
namespace {
// Looked up on each call and not cached, so the facade follows a change of the current world.
InputSystem& System() { return World::Current().System<InputSystem>(); }
}  // namespace
float GetAxisRaw(std::string_view name) { return System().AxisRaw(name); }
bool GetButton(std::string_view name) { return System().IsButtonHeld(name); }
bool GetButtonDown(std::string_view name) { return System().WasButtonPressed(name); }
bool GetButtonUp(std::string_view name) { return System().WasButtonReleased(name); }
Vec2 GetDragDelta() { return System().DragDelta(); }
bool GetPointer() { return System().IsPointerHeld(); }
bool GetPointerDown() { return System().WasPointerPressed(); }
bool GetPointerUp() { return System().WasPointerReleased(); }
Vec2 PointerPosition() { return System().PointerPosition(); }
}  // namespace Input

}  // namespace engine
