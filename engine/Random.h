// The engine-wide random source: one seeded generator (xoshiro128**), so a seeded run gives
// the same results on every machine. Game code uses the Random facade.
#pragma once
#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Uniform in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    /// Uniform in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform in [0, 1].
    float Value();
    /// Uniform inside the unit circle.
    Vec2 InsideUnitCircle();

private:
    uint32_t s[4] = {};
};

/// The current world's generator.
namespace Random {
void InitState(uint64_t seed);
int Range(int min, int maxExclusive);
float Range(float min, float max);
float value();
Vec2 insideUnitCircle();
}  // namespace Random

}  // namespace engine
