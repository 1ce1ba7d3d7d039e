/*
 * Plays a queue of input actions into the input system's device state. The public actions append
 * to the queue and pump it at once, so they take effect immediately unless a hold is running;
 * otherwise FeedDevices pumps it again before each sample. Times are real clock ticks of the
 * sample that will see the action, which is what holds and tap releases are measured against. The
 * flags for stick, drag and pointer record what this driver has put down, so that disabling it can
 * lift exactly that.
 */
#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"

namespace engine {

namespace {
constexpr std::string_view kTag = "input";

InputSystem& Devices() { return World::Current().System<InputSystem>(); }
}  // namespace

Vec2 ScriptedInput::StickAxesToward(Vec3 worldDirection, float cameraYawDegrees) {
    // Compares the squared horizontal length, so directions shorter than about 1e-6 count as none.
    // Height is ignored.
    if (worldDirection.x * worldDirection.x + worldDirection.z * worldDirection.z < 1e-12f) return {};
    float directionYaw = std::atan2(worldDirection.x, worldDirection.z) * kRad2Deg;
    // Yaw 0 faces +z and grows toward +x. Direction (1, 0, 0) has yaw 90: with camera yaw 0 the
    // stick goes right, (1, 0), and with camera yaw 90 it goes straight forward, (0, 1).
    float a = (directionYaw - cameraYawDegrees) * kDeg2Rad;
    return {std::sin(a), std::cos(a)};
}

// ---------------------------------------------------------------- public actions

void ScriptedInput::PressStick(Vec2 direction) {
    Action a;
    a.vector = direction;
    Enqueue(std::move(a));
}

void ScriptedInput::PressStickToward(Vec3 worldPoint) {
    Action a{Kind::StickToward};
    a.point = worldPoint;
    Enqueue(std::move(a));
}

void ScriptedInput::PressStickToward(Vec3 worldPoint, float cameraYawDegrees) {
    Action a{Kind::StickToward};
    a.point = worldPoint;
    a.yaw = cameraYawDegrees;
    a.hasYaw = true;
    Enqueue(std::move(a));
}

void ScriptedInput::Hold(double seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught
    // together with negative values.
    if (!(seconds >= 0.0)) {
        Log::Warning(kTag, "hold of a negative or non-number duration; using 0");
        seconds = 0.0;
    }
    Action a{Kind::Hold};
    a.ticks = Clock::ToTicks(seconds);
    Enqueue(std::move(a));
}

void ScriptedInput::Release() { Enqueue(Action{Kind::Release}); }

void ScriptedInput::Tap(std::string button) {
    Action a{Kind::Tap};
    a.name = std::move(button);
    Enqueue(std::move(a));
}

void ScriptedInput::Drag(Vec2 pixelsPerFrame) {
    Action a{Kind::Drag};
    a.vector = pixelsPerFrame;
    Enqueue(std::move(a));
}

void ScriptedInput::EndDrag() { Enqueue(Action{Kind::EndDrag}); }

void ScriptedInput::PressPointer(Vec2 pixel) {
    Action a{Kind::Pointer};
    a.vector = pixel;
    Enqueue(std::move(a));
}

void ScriptedInput::PressPointerAt(Vec3 worldPoint) {
    Action a{Kind::PointerAt};
    a.point = worldPoint;
    Enqueue(std::move(a));
}

void ScriptedInput::ReleasePointer() { Enqueue(Action{Kind::PointerRelease}); }

// Pending tap releases are kept, so a button already tapped still comes up at a later feed.
void ScriptedInput::Clear() {
    queue.clear();
    holdUntil = -1;
}

bool ScriptedInput::IsIdle() const {
    // An elapsed hold counts as idle even though holdUntil is reset only by the next Pump. A held
    // stick, a running drag or an unreleased tap does not make the driver busy.
    return queue.empty() && (holdUntil < 0 || NextSampleTicks() >= holdUntil);
}

// ---------------------------------------------------------------- timeline

int64_t ScriptedInput::NextSampleTicks() const {
    // Inside the input phase the device is sampled right after this driver; anywhere else the
    // next sample is the next frame's (the very first frame does not advance the clock).
    const Clock& c = World::Current().clock;
    if (isFeeding || c.frameCount == 0) return c.realTicks;
    return c.realTicks + c.frameStepTicks;
}

// Goes through the queue even when nothing is waiting, which keeps a new action behind those
// already held back.
void ScriptedInput::Enqueue(Action action) {
    queue.push_back(std::move(action));
    Pump();
}

// Runs actions until the queue is empty or a hold reaches past the coming sample. A hold of 0 ends
// on the next turn of the loop, so it delays nothing.
void ScriptedInput::Pump() {
    int64_t now = NextSampleTicks();
    for (;;) {
        if (holdUntil >= 0) {
            if (now < holdUntil) return;
            holdUntil = -1;
        }
        if (queue.empty()) return;
        Action action = std::move(queue.front());
        queue.pop_front();
        Run(action, now);
    }
}

void ScriptedInput::Run(const Action& action, int64_t now) {
    InputSystem& input = Devices();
    switch (action.kind) {
        case Kind::Stick:
            input.PressStick(stickChannel, action.vector);
            holdsStick = true;
            break;
        case Kind::StickToward: {
            // Camera yaw and this object's position are read when the action runs, not when it was
            // queued, so a target after a hold is steered to from wherever the object is by then.
            float yaw = action.yaw;
            if (!action.hasYaw) {
                if (const Camera* cam = Camera::Main()) yaw = cam->transform()->Rotation().Yaw();
                else Log::Warning(kTag, "no main camera to steer toward a point; using yaw 0");
            }
            Vec3 from = transform() ? transform()->Position() : Vec3{};
            input.PressStick(stickChannel, StickAxesToward(action.point - from, yaw));
            holdsStick = true;
            break;
        }
        case Kind::Hold:
            // Counts from the sample that starts the hold. If a hold due at 1500 is only noticed
            // at 1600, a following hold of 500 ends at 2100, not 2000.
            holdUntil = now + action.ticks;
            break;
        case Kind::Release:
            input.ReleaseStick(stickChannel);
            holdsStick = false;
            break;
        case Kind::Tap:
            // A second tap before the first one's release still shows as a new press.
            for (auto it = pendingReleases.begin(); it != pendingReleases.end(); ++it)
                if (it->name == action.name) {
                    input.ReleaseButton(action.name);
                    pendingReleases.erase(it);
                    break;
                }
            input.PressButton(action.name);
            // Stores the time of the sample that will see the press. Tapped at tick 1000 with a
            // frame step of 16, it is stamped 1016, stays down in the feed at 1016 and is released
            // in the feed at 1032.
            pendingReleases.push_back({action.name, now});
            break;
        case Kind::Drag:
            // A second Drag only changes the speed; the finger goes down once. The movement itself
            // is added by FeedDevices.
            if (!isDragging) input.BeginDrag();
            isDragging = true;
            dragPerFrame = action.vector;
            break;
        case Kind::EndDrag:
            if (isDragging) input.EndDrag();
            isDragging = false;
            dragPerFrame = {};
            break;
        case Kind::Pointer:
            input.PressPointer(action.vector);
            holdsPointer = true;
            break;
        case Kind::PointerAt: {
            const Camera* cam = Camera::Main();
            const std::optional<Vec2> pixel = cam != nullptr ? cam->WorldToScreenPoint(action.point) : std::nullopt;
            if (!pixel) {
                Log::Warning(kTag, "no main camera sees the point to press the pointer on; ignored");
                break;
            }
            input.PressPointer(*pixel);
            holdsPointer = true;
            break;
        }
        case Kind::PointerRelease:
            input.ReleasePointer();
            holdsPointer = false;
            break;
    }
}

void ScriptedInput::FeedDevices(InputSystem& input) {
    // Makes NextSampleTicks return the current time, because the sample follows directly. Without
    // it, actions would run one frame step early.
    isFeeding = true;
    int64_t now = World::Current().clock.realTicks;
    // Old taps come up before new actions run, so a tap of the same button in this feed counts as
    // a fresh press.
    std::erase_if(pendingReleases, [&](const PendingRelease& p) {
        if (p.sampleTicks >= now) return false;
        input.ReleaseButton(p.name);
        return true;
    });
    Pump();
    // Added after the pump so that a drag started in this feed already moves in this frame, and
    // one ended in it does not.
    if (isDragging) input.AddDragDelta(dragPerFrame);
    isFeeding = false;
}

// ---------------------------------------------------------------- lifecycle

void ScriptedInput::OnEnable() { Devices().AddDriver(this); }

void ScriptedInput::OnDisable() {
    InputSystem& input = Devices();
    input.RemoveDriver(this);
    // Only what this driver put down is lifted, leaving input from other devices alone.
    // stickChannel must still be the slot that was pressed.
    if (holdsStick) input.ReleaseStick(stickChannel);
    holdsStick = false;
    if (isDragging) input.EndDrag();
    isDragging = false;
    dragPerFrame = {};
    if (holdsPointer) input.ReleasePointer();
    holdsPointer = false;
    // Once removed from the system the driver is no longer fed, so taps still waiting have to be
    // released here.
    for (const PendingRelease& p : pendingReleases) input.ReleaseButton(p.name);
    pendingReleases.clear();
    Clear();
}

}  // namespace engine
