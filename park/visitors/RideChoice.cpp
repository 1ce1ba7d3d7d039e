/*
 * Draws an index in proportion to weights, and picks a ticket counter in a separate uniform draw.
 * A drawn counter that has no free place is not drawn again, so a pick can end with null while
 * other counters still have room.
 */
#include "park/visitors/RideChoice.h"

#include "engine/Random.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"

namespace ride_choice {

int WeightedIndex(const std::vector<float>& weights, float u) {
    float sum = 0.0f;
    for (float w : weights) sum += w;
    float r = sum * u;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Weights 1 and 3 with u = 0.5 give r = 2, then 1, then -2, so index 1 is drawn.
        r -= weights[i];
        if (r <= 0.0f) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
}

TicketCounter* CounterWithPlace(const std::vector<engine::Handle<TicketCounter>>& counters, int drawn) {
    if (drawn < 0 || drawn >= static_cast<int>(counters.size())) return nullptr;
    TicketCounter* counter = counters[static_cast<size_t>(drawn)].Get();
    return counter != nullptr && counter->HasFreePlace() ? counter : nullptr;
}

TicketCounter* PickCounter(const RideManager& ride, int& drawn) {
    const auto& counters = ride.AvailableRidesTicketCounter;
    if (counters.empty()) return nullptr;
    drawn = engine::Random::Range(0, static_cast<int>(counters.size()));
    return CounterWithPlace(counters, drawn);
}

}  // namespace ride_choice
