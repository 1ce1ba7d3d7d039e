/*
 * Schedules one delayed call at start, then hands the scene change to the splash singleton,
 * logging an error when that singleton is not found.
 */
#include "content/BootSceneLoader.h"

#include "engine/Log.h"
#include "park/core/SplashManager.h"

void BootSceneLoader::Start() {
    INVOKE(LoadSceneRaiseEvent12, 1.0);
}

void BootSceneLoader::LoadSceneRaiseEvent12() {
    if (requested) return;
    requested = true;
    if (SplashManager* splash = Singleton<SplashManager>::GetInstance()) {
        splash->LoadNextScene();
    } else {
        engine::Log::Error("boot", "no splash component in the boot scene; the game scene cannot load");
    }
}
