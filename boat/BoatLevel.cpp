#include "boat/BoatLevel.h"

#include "boat/BoatSceneManager.h"
#include "boat/StopManager.h"
#include "engine/SceneObject.h"

void BoatLevel::Start() {
    BoatSceneManager* controller = BoatSceneManager::instance.Get();
    if (controller == nullptr) return;
    if (engine::SplineFollower* follower = controller->mSplineController.Get()) follower->SetSpline(levelSpline.Get());
}

void BoatLevel::ResetLevel() {
    gameObject()->SetActive(true);
    for (const auto& handle : stopManagers) {
        StopManager* stop = handle.Get();
        if (stop == nullptr) continue;
        // The riders of the last play are aboard, in the park or already gone with a restart:
        // they are forgotten, not destroyed.
        stop->Riders.clear();
        stop->GenerateNpc();
    }
}
