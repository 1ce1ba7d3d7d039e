// Timed sequences: C++20 coroutines started on a host component. A sequence runs synchronously
// up to its first wait; the frame loop resumes it once the wait is over. It stops when its host's
// object is hidden or destroyed (disabling the component alone does not stop it).
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class WaitKind { None, GameTicks, RealTicks, NextFrame, FixedStep, Until };

/// What a suspended sequence is waiting for; filled in by the awaiters below.
struct WaitState {
    WaitKind kind = WaitKind::None;
    int64_t dueTick = 0;      // game or real ticks, by kind
    int64_t frameMarker = 0;  // frame count or fixed-step count when the wait began
    std::function<bool()> condition;
};

/// The coroutine type of every sequence. Move-only; once started the scheduler owns the frame.
class Sequence {
public:
    struct promise_type {
        WaitState wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(CoHandle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    /// Hands the coroutine frame to the caller (the scheduler).
    CoHandle Release() {
        CoHandle h = handle;
        handle = nullptr;
        return h;
    }
    [[nodiscard]] bool IsValid() const { return static_cast<bool>(handle); }

private:
    CoHandle handle;
};

/// Identifies a started sequence so that it can be stopped or queried; 0 is none.
struct SequenceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

namespace detail {
int64_t GameTicksNow();
int64_t RealTicksNow();
int64_t FrameCountNow();
int64_t FixedStepCountNow();
int64_t SecondsToTicks(double seconds);

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoHandle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled by the time scale).
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
    return {{WaitKind::GameTicks, detail::GameTicksNow() + detail::SecondsToTicks(seconds), 0, {}}};
}
/// Waits `seconds` of real (unscaled) time.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {{WaitKind::RealTicks, detail::RealTicksNow() + detail::SecondsToTicks(seconds), 0, {}}};
}
/// Resumes in the next frame's sequence phase.
inline detail::WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame, 0, detail::FrameCountNow(), {}}};
}
/// Resumes after the next fixed physics step.
inline detail::WaitAwaiter WaitForFixedStep() {
    return {{WaitKind::FixedStep, 0, detail::FixedStepCountNow(), {}}};
}
/// Resumes in the first sequence phase in which `condition` holds (checked once per frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, 0, std::move(condition)}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

}  // namespace engine
