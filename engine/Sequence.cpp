/*
 * Manages the lifetime of a coroutine frame and supplies the clock readings that the wait helpers
 * store. The detail functions read the current world's clock, so a world must be current when a
 * wait is built.
 */
#include "engine/Sequence.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    Log::Error("sequence", "a sequence threw; the game raises no errors of its own");
    std::terminate();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        // Frees the frame held so far; the self-check keeps a self-move from destroying its own.
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle) handle.destroy();
}

namespace detail {
int64_t GameTicksNow() { return World::Current().clock.gameTicks; }
int64_t RealTicksNow() { return World::Current().clock.realTicks; }
int64_t FrameCountNow() { return World::Current().clock.frameCount; }
int64_t FixedStepCountNow() { return World::Current().clock.fixedStepCount; }
// Zero, negative and NaN durations give 0, so the wait is due at the current tick.
int64_t SecondsToTicks(double seconds) { return seconds > 0.0 ? Clock::ToTicks(seconds) : 0; }
}  // namespace detail

}  // namespace engine
