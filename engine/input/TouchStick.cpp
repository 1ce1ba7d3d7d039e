/*
 * Turns the raw state of one stick channel into a pressed flag, a value inside the unit circle and
 * press and release edges. The input system calls Sample while the stick is registered, which
 * lasts from OnEnable to OnDisable. Both OnEnable and ReleaseAllTouches take over the current
 * counts and ignore a finger that is already down until it lifts. The touch field keeps no state
 * and passes on the system's drag.
 */
#include "engine/input/TouchStick.h"

#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace {
// Shortens long vectors and keeps their direction: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4)
// stays as it is.
Vec2 ClampToUnitCircle(Vec2 v) {
    float len = v.Length();
    return len > 1.0f ? v * (1.0f / len) : v;
}
}  // namespace

bool TouchStick::WasJustPressed() const { return pressEdge.IsSeen(World::Current().clock); }

bool TouchStick::WasJustReleased() const { return releaseEdge.IsSeen(World::Current().clock); }

float TouchStick::AxisRaw(std::string_view name) const {
    if (name == horizontalAxisName) return value.x;
    if (name == verticalAxisName) return value.y;
    return 0.0f;
}

void TouchStick::Sample(const StickDevice& device, const Clock& clock) {
    // Unsigned subtraction stays correct even when a counter wraps around.
    uint32_t newPresses = device.presses - seenPresses;
    uint32_t newReleases = device.releases - seenReleases;
    seenPresses = device.presses;
    seenReleases = device.releases;
    // The lift of a finger this stick already let go of is not a second release.
    if (ignoreHeldFinger && newReleases > 0) {
        // If the ignored finger lifts and presses again before one sample, both differences are 1:
        // the lift is swallowed and the new press counts.
        ignoreHeldFinger = false;
        --newReleases;
    }
    pressed = device.isDown && !ignoreHeldFinger;
    value = pressed ? ClampToUnitCircle(device.deflection) : Vec2{};
    if (newPresses > 0) pressEdge.Mark(clock);
    if (newReleases > 0) releaseEdge.Mark(clock);
}

void TouchStick::ReleaseAllTouches() {
    World& world = World::Current();
    const StickDevice& device = world.System<InputSystem>().Stick(channel);
    seenPresses = device.presses;
    seenReleases = device.releases;
    ignoreHeldFinger = device.isDown;
    // A stick that was not pressed has nothing to release, so no edge is marked.
    if (!pressed) return;
    pressed = false;
    value = {};
    releaseEdge.Mark(world.clock);
}

void TouchStick::OnEnable() {
    if (channel < 0 || channel >= InputSystem::kStickChannels) {
        Log::Warning("input", "stick '" + gameObject()->name + "' has channel " + std::to_string(channel) +
                                  "; using 0");
        channel = 0;
    }
    InputSystem& input = World::Current().System<InputSystem>();
    // A finger that was down before the stick appeared does not count until it lifts.
    const StickDevice& device = input.Stick(channel);
    seenPresses = device.presses;
    seenReleases = device.releases;
    ignoreHeldFinger = device.isDown;
    pressed = false;
    value = {};
    input.AddStick(this);
}

void TouchStick::OnDisable() {
    // Runs before removal because Sample is not called afterwards, and a held stick would
    // otherwise stay pressed without a release edge.
    ReleaseAllTouches();
    World::Current().System<InputSystem>().RemoveStick(this);
}

bool TouchField::IsPressed() const {
    // A disabled field reports no touch even while a drag is running in the system.
    return IsActiveAndEnabled() && World::Current().System<InputSystem>().IsDragging();
}

Vec2 TouchField::Delta() const {
    return IsActiveAndEnabled() ? World::Current().System<InputSystem>().DragDelta() : Vec2{};
}

}  // namespace engine
