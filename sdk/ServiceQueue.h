// How the service stand-ins hand their callbacks back to the game: a call posted here runs on
// the frame loop, in the input phase of a later frame, never inside the call that posted it.
// Calls due in the same frame run in due-time order, ties in post order. One queue per world.
#pragma once
#include <cstddef>
#include <functional>

namespace sdk::ServiceQueue {

/// Runs `call` on the first later frame that starts at least `delaySeconds` of real time from
/// now. Outside any world the call is dropped with a warning.
void Post(std::function<void()> call, double delaySeconds = 0.0);
/// Calls posted in the current world that have not run yet.
[[nodiscard]] size_t PendingCount();

}  // namespace sdk::ServiceQueue
