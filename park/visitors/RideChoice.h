// The visitors' ride choice: a ride's weight, the index drawn by cumulative weights, and the
// counter pick (a uniform counter of the chosen ride, taken only while its line has a free
// place). Every visitor and the park manager's buffer hand-over choose through these.
#pragma once
#include <vector>

#include "engine/Handle.h"
#include "park/core/GameClasses.h"

namespace ride_choice {

/// A ride's weight in the choice: its priority + 1, so priority 0 still counts.
[[nodiscard]] constexpr float RideWeight(int priority) { return static_cast<float>(priority + 1); }

/// The index drawn by cumulative weights for a uniform draw `u` in [0, 1]: the first index at
/// which u × (sum of weights) less the running sum reaches 0; the last index when rounding leaves
/// a remainder; -1 without weights.
[[nodiscard]] int WeightedIndex(const std::vector<float>& weights, float u);

/// Entry `drawn` of `counters` when it exists and its line has a free place; null otherwise.
[[nodiscard]] TicketCounter* CounterWithPlace(const std::vector<engine::Handle<TicketCounter>>& counters, int drawn);

/// The counter pick for a visitor sent to `ride`: one uniform draw over its counters, kept in
/// `drawn`, and that counter when its line has a free place, else null. A ride without
/// counters draws nothing, leaves `drawn` as it was and gives null.
TicketCounter* PickCounter(const RideManager& ride, int& drawn);

}  // namespace ride_choice
