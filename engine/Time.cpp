/*
 * Converts the current world's tick counts to float seconds on each call, keeping no copy. Inside
 * a fixed step, deltaTime and time switch to the fixed-step values, so the same game code works in
 * either phase.
 */
#include "engine/Time.h"

#include "engine/World.h"

namespace engine::Time {
namespace {
const Clock& C() { return World::Current().clock; }
float Sec(int64_t ticks) { return static_cast<float>(Clock::ToSeconds(ticks)); }
}  // namespace

float deltaTime() {
    const Clock& c = C();  // one look-up: every walker asks every frame
    return c.inFixedStep ? fixedDeltaTime() : Sec(c.deltaGameTicks);
}
float unscaledDeltaTime() { return Sec(C().frameStepTicks); }
float fixedDeltaTime() { return Sec(Clock::kFixedStepTicks); }
float smoothDeltaTime() { return C().smoothDelta; }
float time() { return C().inFixedStep ? Sec(C().fixedGameTicks) : Sec(C().gameTicks); }
float realtimeSinceStartup() { return Sec(C().realTicks); }
float unscaledTime() { return Sec(C().realTicks); }
int64_t frameCount() { return C().frameCount; }
float timeScale() { return static_cast<float>(C().timeScale); }
// Negative scales become 0, so game time can stop but not be told to run backwards.
void SetTimeScale(float scale) { World::Current().clock.timeScale = scale < 0.0f ? 0.0f : scale; }
}  // namespace engine::Time
