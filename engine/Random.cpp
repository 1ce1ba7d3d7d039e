/*
 * Expands a 64-bit seed into four words of state and derives integers, floats and points from that
 * one stream. Every draw advances the state, so the order and number of calls decide all later
 * results. The Random functions use the current world's generator.
 */
#include "engine/Random.h"

#include "engine/World.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would only ever produce zeros, since NextU32 just shifts, rotates and xors
    // it.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Rng::NextU32() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Rng::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, because the distance between two ints can exceed the int range.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps the result unbiased.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    // With span 10 the limit is 4294967290, so the top six draws are repeated and each remainder
    // stays equally likely.
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 lets the result reach 1.
float Rng::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        // Braces fix the order, x drawn before y; each rejected point uses up two draws.
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

namespace Random {
void InitState(uint64_t seed) { World::Current().rng.Seed(seed); }
int Range(int min, int maxExclusive) { return World::Current().rng.Range(min, maxExclusive); }
float Range(float min, float max) { return World::Current().rng.Range(min, max); }
float value() { return World::Current().rng.Value(); }
Vec2 insideUnitCircle() { return World::Current().rng.InsideUnitCircle(); }
}  // namespace Random

}  // namespace engine
