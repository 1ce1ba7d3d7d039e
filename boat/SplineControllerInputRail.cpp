#include "boat/SplineControllerInputRail.h"

#include <algorithm>

#include "boat/BoatSceneManager.h"
#include "engine/Time.h"

namespace {
// The engine sound runs at this pitch at the cruising speed and falls with the speed to 0.
constexpr float kCruisePitch = 1.2f;
}  // namespace

void SplineControllerInputRail::isPressed() {
    isMove = true;
    for (const auto& trail : waterTrails)
        if (engine::SceneObject* o = trail.Get()) o->SetActive(false);
    if (engine::SceneObject* splash = waterSplash.Get()) splash->SetActive(false);
}

void SplineControllerInputRail::isUnPressed() {
    isMove = false;
    for (const auto& trail : waterTrails)
        if (engine::SceneObject* o = trail.Get()) o->SetActive(true);
    if (engine::SceneObject* splash = waterSplash.Get()) splash->SetActive(true);
}

void SplineControllerInputRail::FixedUpdate() {
    engine::SplineFollower* follower = splineController.Get();
    if (follower != nullptr) {
        // Eased by the smoothed frame time rather than the fixed step, so the feel follows the
        // frame rate the player sees; a disabled follower takes the speed without moving.
        const float t = std::clamp(limit * engine::Time::smoothDeltaTime(), 0.0f, 1.0f);
        const float target = isMove ? static_cast<float>(speed) : 0.0f;
        const float v = follower->speed;
        follower->speed = v + (target - v) * t;
        if (isMove) tempSpeed = follower->speed;
        if (engine::AudioSource* sound = audioSource.Get()) {
            // A cruising speed of 0 leaves nothing to scale by: the engine idles at pitch 0.
            const float cruise = static_cast<float>(speed) / kCruisePitch;
            sound->SetPitch(speed == 0 ? 0.0f : follower->speed / cruise);
        }
    }

    BoatSceneManager* controller = BoatSceneManager::instance.Get();
    if (controller == nullptr) return;
    engine::SceneObject* prompt = controller->TapToStart.Get();
    if (prompt == nullptr) return;
    if (isMove && prompt->activeInHierarchy()) prompt->SetActive(false);
    if (!isMove && !prompt->activeInHierarchy()) prompt->SetActive(true);
}
