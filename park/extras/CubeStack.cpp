/*
 * Builds the stack with a sequence that lays one layer, raises y, waits and then starts itself
 * anew, so y carries the height from one layer to the next.
 */
#include "park/extras/CubeStack.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace {
constexpr int kRowsAcross = 2;   // x = 0 and 1
constexpr int kCubesAlong = 8;   // z = 0.1, 0.6, ... 3.6
constexpr float kFirstZ = 0.1f;
constexpr float kCubeSpacing = 0.5f;
constexpr float kLayerHeight = 0.15f;
constexpr double kLayerSeconds = 1.0;
}  // namespace

void CubeStack::Start() { StartSequence(SpawnLayer()); }

engine::Sequence CubeStack::SpawnLayer() {
    engine::SceneObject* cube = cubeTemplate.Get();
    if (cube == nullptr) {
        engine::Log::Warning("cubes", "cube stack without its cube template; it grows nothing");
        co_return;
    }
    for (int x = 0; x < kRowsAcross; ++x)
        for (int k = 0; k < kCubesAlong; ++k) {
            spawnPosition = {static_cast<float>(x), y, kFirstZ + kCubeSpacing * static_cast<float>(k)};
            engine::Instantiate(cube, spawnPosition, engine::Quat{});
        }
    y += kLayerHeight;
    co_await engine::WaitForSeconds(kLayerSeconds);
    // Each layer is a new sequence that looks the template up again, so once the template is gone
    // the growth ends with the warning.
    StartSequence(SpawnLayer());
}
