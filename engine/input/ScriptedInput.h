// A scripted input device for tests and the headless runner. It writes into the input system's
// device state exactly like a touch screen would, so game code sees its input at the next
// sample. Actions run at once while nothing is waiting; after a Hold they queue and run, in
// order, in the input phase of the first frame whose (real, unscaled) time reaches them.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/input/InputSystem.h"

namespace engine {

class ScriptedInput : public Behaviour, public InputDriver {
public:
    /// The stick slot this driver presses (see TouchStick::channel).
    int stickChannel = 0;

    /// Puts the finger on the stick deflected by `direction` (axes -1..1), or moves it there.
    void PressStick(Vec2 direction);
    /// Presses the stick fully toward `worldPoint` as seen from this object, relative to the
    /// main camera's yaw (yaw 0 when there is no main camera).
    void PressStickToward(Vec3 worldPoint);
    /// As above with an explicit camera yaw in degrees.
    void PressStickToward(Vec3 worldPoint, float cameraYawDegrees);
    /// Keeps the current device state for `seconds` of real time before the next action.
    void Hold(double seconds);
    /// Lifts the finger from the stick.
    void Release();
    /// Presses the named button for exactly one sampled frame.
    void Tap(std::string button);
    /// Puts a finger on the look field that moves `pixelsPerFrame` every frame until EndDrag.
    void Drag(Vec2 pixelsPerFrame);
    /// Lifts the look-field finger.
    void EndDrag();
    /// Puts the primary pointer down at screen pixel `pixel`, or moves it there.
    void PressPointer(Vec2 pixel);
    /// Puts the primary pointer down (or moves it) over `worldPoint` as the main camera sees it
    /// when the action runs; refused with a warning without a main camera or behind it.
    void PressPointerAt(Vec3 worldPoint);
    /// Lifts the primary pointer.
    void ReleasePointer();
    /// Drops the queued actions and any running hold; the device state stays as it is.
    void Clear();
    /// Nothing is queued or waiting.
    [[nodiscard]] bool IsIdle() const;

    /// Stick axes that steer toward world direction `worldDirection` when the controller turns
    /// the input by the camera's yaw: x = sin(a), y = cos(a), a = direction yaw - camera yaw.
    /// Zero for a direction without a horizontal part.
    [[nodiscard]] static Vec2 StickAxesToward(Vec3 worldDirection, float cameraYawDegrees);

    /// Releases last frame's taps, runs the due actions and moves the look finger.
    void FeedDevices(InputSystem& input) override;
    /// Joins the input system as a driver.
    void OnEnable() override;
    /// Lets go of everything this driver holds and drops the queue.
    void OnDisable() override;

private:
    enum class Kind { Stick, StickToward, Hold, Release, Tap, Drag, EndDrag, Pointer, PointerAt, PointerRelease };
    struct Action {
        explicit Action(Kind k = Kind::Stick) : kind(k) {}
        Kind kind;
        Vec2 vector;
        Vec3 point;
        float yaw = 0.0f;
        bool hasYaw = false;
        int64_t ticks = 0;
        std::string name;
    };
    struct PendingRelease {
        std::string name;
        int64_t sampleTicks = 0;  // the sample that sees the press; released after it
    };

    void Enqueue(Action action);
    void Pump();
    void Run(const Action& action, int64_t now);
    [[nodiscard]] int64_t NextSampleTicks() const;

    std::deque<Action> queue;
    int64_t holdUntil = -1;
    std::vector<PendingRelease> pendingReleases;
    bool holdsStick = false;
    bool isDragging = false;
    Vec2 dragPerFrame;
    bool holdsPointer = false;
    bool isFeeding = false;
};

}  // namespace engine
