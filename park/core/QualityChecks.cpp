/*
 * Picks a quality band from the device's memory and writes it to the shared platform settings once
 * at start; 1024 MB or less and more than 2048 MB change nothing.
 */
#include "park/core/QualityChecks.h"

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/camera/Camera.h"

void QualityChecks::Start() {
    engine::PlatformState& platform = engine::Platform();
    const int memory = platform.device.systemMemoryMB;
    if (memory > 1024 && memory < 1200) {
        platform.quality.globalTextureMipmapLimit = 3;
        platform.quality.pixelLightCount = 0;
        engine::ScreenState& screen = platform.screen;
        // Both sizes are worked out before the call, so 1920 by 1080 becomes 1344 by 756.
        screen.SetResolution(static_cast<int>(static_cast<float>(screen.width) * 0.7f),
                             static_cast<int>(static_cast<float>(screen.height) * 0.7f), true);
        if (engine::Camera* camera = gameObject()->GetComponentInChildren<engine::Camera>()) {
            // Fixes the view at 16:9 whatever the screen's shape.
            camera->aspect = 1.7777778f;
        } else {
            engine::Log::Warning("quality", "no camera on " + gameObject()->name + "; aspect left as it is");
        }
    } else if (memory >= 1200 && memory <= 2048) {
        // 1200 MB itself belongs to the middle band.
        platform.quality.globalTextureMipmapLimit = 2;
        platform.quality.pixelLightCount = 0;
    }
}
