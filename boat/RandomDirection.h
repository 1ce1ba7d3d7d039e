// A random unit vector from the engine's seeded source, uniform over directions, for the pushes
// of a wreck and of thrown passengers.
#pragma once
#include "engine/Math.h"
#include "engine/Random.h"

namespace boat_random {

/// A unit vector; draws points in the unit ball until one lies clear of its centre.
[[nodiscard]] inline engine::Vec3 Direction() {
    for (;;) {
        const engine::Vec3 p{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                             engine::Random::Range(-1.0f, 1.0f)};
        const float sq = p.LengthSquared();
        if (sq > 1e-4f && sq <= 1.0f) return p.Normalized();
    }
}

}  // namespace boat_random
