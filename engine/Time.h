// Read-only view of the world's clock for game code (seconds as float, like an editor shows).
#pragma once
#include <cstdint>

namespace engine::Time {
/// Game seconds since the previous frame (the fixed step inside fixed-step calls).
float deltaTime();
/// Unscaled seconds since the previous frame.
float unscaledDeltaTime();
float fixedDeltaTime();
float smoothDeltaTime();
/// Game seconds since start (scaled), at the start of this frame.
float time();
/// Real seconds since start (unscaled).
float realtimeSinceStartup();
float unscaledTime();
int64_t frameCount();
float timeScale();
void SetTimeScale(float scale);
}  // namespace engine::Time
