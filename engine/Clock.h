// The integer tick clock. Everything is counted in ticks of 1/3,600,000 s, so common steps
// (1/60, 1/30, 0.02, 0.1 s) are exact and repeated waits never drift.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Clock {
    static constexpr int64_t kTicksPerSecond = 3'600'000;
    static constexpr int64_t kFixedStepTicks = kTicksPerSecond / 50;  // 0.02 s

    static int64_t ToTicks(double seconds) { return std::llround(seconds * kTicksPerSecond); }
    static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

    int64_t frameStepTicks = kTicksPerSecond / 60;  // real time per frame in headless runs
    double timeScale = 1.0;

    int64_t gameTicks = 0;        // scaled time at the start of this frame
    int64_t realTicks = 0;        // unscaled time at the start of this frame
    int64_t fixedGameTicks = 0;   // game time of the last fixed step
    int64_t deltaGameTicks = 0;   // scaled time since the previous frame
    int64_t accumulator = 0;      // game time not yet consumed by fixed steps
    int64_t frameCount = 0;       // frames started so far
    int64_t fixedStepCount = 0;
    float smoothDelta = 1.0f / 60.0f;
    bool inFixedStep = false;
};

}  // namespace engine
