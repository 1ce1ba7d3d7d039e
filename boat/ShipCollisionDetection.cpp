/*
 * Answers the ship's contacts according to the other object's tag. A small obstacle leads through
 * ApplyForce to two thrown passengers; a big one takes the ship off its route and leads through
 * DestroyShip to the pushed parts and a delayed ReloadScene. Both share ShakeCamera, which starts
 * a timed sequence to undo what it switched on. `once` serves the wreck and the end trigger alike,
 * so while either has it set the other cannot start.
 */
#include "boat/ShipCollisionDetection.h"

#include <cmath>
#include <string>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/RagdollForce.h"
#include "boat/RandomDirection.h"
#include "boat/ShipManager.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RigidBody.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/visitors/GraphUpdateForCollider.h"
#include "park/visitors/NpcAnimationController.h"
#include "park/visitors/NpcController.h"
#include "services/Advertising.h"

namespace {
constexpr double kRestartDelay = 3.0;     // seconds from the wreck to the level's restart
constexpr int kThrownPerHit = 2;          // passengers a small obstacle throws overboard
constexpr float kPassengerLift = 250.0f;  // upward part of the push on a wrecked ship's passengers

void PlayOnce(engine::AudioSource* source, const std::vector<engine::AudioClip>& clips, size_t index) {
    // The index check covers a clip list that is too short: with one clip the small hit still
    // sounds and the wreck stays silent with a warning.
    if (source == nullptr || index >= clips.size()) {
        engine::Log::Warning("boat", "ship hit without a sound source or clip; not played");
        return;
    }
    source->PlayOneShot(clips[index]);
}

// The level's text form in the failure event: its object name, then the component's class.
std::string LevelText(const BoatSceneManager* boat) {
    const BoatLevel* level = boat != nullptr ? boat->CurrentLevel.Get() : nullptr;
    if (level == nullptr) return {};
    return level->gameObject()->name + " (BoatLevel)";
}
}  // namespace

void ShipCollisionDetection::OnCollisionEnter(const engine::Collision& collision) {
    const engine::SceneObject* other = collision.gameObject;
    if (other == nullptr) return;
    // The flag belongs to the tag, not to one obstacle: a second small obstacle touched while the
    // flag is set throws nobody.
    if (other->CompareTag(Tags::Obstacles) && !smallCollisiononce) {
        ApplyForce();
        smallCollisiononce = true;
        PlayOnce(audioSource.Get(), CollisionClip, 0);
    } else if (other->CompareTag(Tags::BigObstacle) && !once) {
        // The ship leaves its route: the wreck drifts where the hit left it.
        if (engine::SplineFollower* route = splineController.Get()) route->spline = {};
        DestroyShip();
        PlayOnce(audioSource.Get(), CollisionClip, 1);
        once = true;
    }
}

void ShipCollisionDetection::OnCollisionExit(const engine::Collision& collision) {
    const engine::SceneObject* other = collision.gameObject;
    if (other == nullptr) return;
    if (other->CompareTag(Tags::BigObstacle) && once) once = false;
    if (other->CompareTag(Tags::Obstacles) && smallCollisiononce) smallCollisiononce = false;
}

void ShipCollisionDetection::OnTriggerEnter(engine::Collider* other) {
    // A set `once` also blocks this path, so a ship that has just been wrecked does not get the
    // end view.
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::EndTrigger) || once) return;
    if (engine::SplineFollower* route = splineController.Get()) route->directionDampingTime = 0.0f;
    ShipManager* ship = shipManager.Get();
    engine::VirtualCamera* endView = ship != nullptr ? ship->EndCutSceneCamera.Get() : nullptr;
    if (endView != nullptr) {
        endView->gameObject()->SetActive(true);
        // The end view is also recorded as the scene's boat camera, so whatever reads that field
        // from here on gets this view and not the driving one.
        if (BoatSceneManager* boat = BoatSceneManager::instance.Get()) boat->BoatCamera = endView;
    } else {
        engine::Log::Warning("boat", "ship without an end camera; the driving view stays");
    }
    once = true;
}

// The ship created last takes precedence over the one linked to this component, so a hit works on
// that ship's passenger list. The result can be null and both callers check it.
ShipManager* ShipCollisionDetection::Passengers() const {
    if (ShipManager* newest = ShipManager::instance.Get()) return newest;
    return shipManager.Get();
}

void ShipCollisionDetection::ApplyForce() {
    ShakeCamera();
    ShipManager* ship = Passengers();
    if (ship == nullptr) return;
    auto& aboard = ship->NpcOnboard;
    // Handles of destroyed passengers go first. The count below then covers living passengers
    // only, and the loop can use the front entry without a null check.
    std::erase_if(aboard, [](const auto& npc) { return !npc; });
    // It is two or nobody: with a single passenger left the hit still shakes the camera but throws
    // no one.
    if (static_cast<int>(aboard.size()) < kThrownPerHit) return;
    for (int i = 0; i < kThrownPerHit; ++i) {
        NpcController* thrown = aboard.front().Get();
        if (RagdollForce* ragdoll = thrown->GetComponent<RagdollForce>())
            ragdoll->ApplyRandomForce();
        else
            engine::Log::Warning("boat", thrown->gameObject()->name + " has no ragdoll; thrown without one");
        // The front is the earliest boarded passenger, and removing it makes the next one the
        // front for the second pass. It leaves the list even without a ragdoll, so it no longer
        // counts as aboard.
        aboard.erase(aboard.begin());
    }
}

void ShipCollisionDetection::DestroyShip() {
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    // An object named Level3 is reported as "level_failed_Level3 (BoatLevel)"; without a current
    // level the name ends at the underscore.
    Advertising::LogEvent("level_failed_" + LevelText(boat));
    ShakeCamera();
    for (const auto& part : shipParts)
        if (engine::SceneObject* p = part.Get()) DestroyShipInParts(p);
    if (ParkManager* park = ParkManager::instance.Get())
        if (engine::Canvas* hud = park->BoatCanvas.Get()) hud->SetEnabled(false);
    // This only schedules the restart and returns, so the pushed parts keep moving until
    // ReloadScene runs.
    INVOKE(ReloadScene, kRestartDelay);
}

// The first call empties the passenger list, so calls for further parts find nobody and push only
// their part. `part` may be null; the passengers are dealt with before that is checked.
void ShipCollisionDetection::DestroyShipInParts(engine::SceneObject* part) {
    const float f = static_cast<float>(shipForce);
    // Every passenger goes with the first part; they stay the ship's children and vanish with it.
    if (ShipManager* ship = Passengers()) {
        auto& aboard = ship->NpcOnboard;
        while (!aboard.empty()) {
            NpcController* passenger = aboard.front().Get();
            // Removed before the null check, so an empty handle also shortens the list and the
            // loop ends.
            aboard.erase(aboard.begin());
            if (passenger == nullptr) continue;
            if (NpcAnimationController* animation = passenger->mNpcAnimationController.Get())
                animation->PlayDeathAnimation();
            auto* body = passenger->gameObject()->AddComponent<engine::RigidBody>();
            // With shipForce 500 the vertical push lies between -250 and 750: the random share
            // spans -500 to 500 and the lift adds 250. A passenger can therefore be pushed
            // downward, unlike a part when upforce is not negative.
            body->AddForce(boat_random::Direction() * f + engine::Vec3{0.0f, kPassengerLift, 0.0f});
        }
    }
    if (part == nullptr) return;
    auto* body = part->GetComponent<engine::RigidBody>();
    // A body already on the part is reused; one is added only where none exists.
    if (body == nullptr) body = part->AddComponent<engine::RigidBody>();
    if (auto* hull = part->GetComponent<engine::MeshCollider>()) engine::Destroy(hull);
    // A reused body may have been kinematic or without gravity. Both are set before the push so
    // that the part reacts to it and then falls.
    body->isKinematic = false;
    body->useGravity = true;
    const engine::Vec3 v = boat_random::Direction();
    // The absolute value turns a downward direction up. With shipForce 500, upforce 200 and v =
    // (0.6, -0.8, 0) the push is (300, 600, 0): 400 from the direction plus 200.
    body->AddForce({v.x * f, std::fabs(v.y * f) + static_cast<float>(upforce), v.z * f});
}

void ShipCollisionDetection::ShakeCamera() {
    if (engine::SceneObject* effect = ExplosionEffect.Get()) effect->SetActive(true);
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    engine::CameraNoise* noise = boat != nullptr ? boat->noise.Get() : nullptr;
    if (noise != nullptr) {
        noise->amplitudeGain = shakeAmplitude;
        noise->frequencyGain = shakeFrequency;
    }
    // The effect is put away even without a camera to shake.
    if (noise != nullptr || ExplosionEffect) StartSequence(StopShakeAfterDelay(noise));
}

void ShipCollisionDetection::ReloadScene() {
    if (BoatSceneManager* boat = BoatSceneManager::instance.Get())
        boat->Restartlevel();
    else
        engine::Log::Error("boat", "no boat level controller to restart the level");
}

void ShipCollisionDetection::updatecolliders() {
    for (const auto& c : colliders)
        if (GraphUpdateForCollider* refresh = c.Get()) refresh->UpdateGraph();
}

// The noise is passed as a handle by value, so the sequence calms the camera that was shaken even
// if the scene's noise has changed since. It and the effect are resolved after the wait because
// either can be destroyed during it.
engine::Sequence ShipCollisionDetection::StopShakeAfterDelay(engine::Handle<engine::CameraNoise> noise) {
    co_await engine::WaitForSeconds(shakeDuration);
    if (engine::SceneObject* effect = ExplosionEffect.Get()) effect->SetActive(false);
    if (engine::CameraNoise* n = noise.Get()) {
        n->amplitudeGain = 0.0f;
        n->frequencyGain = 0.0f;
    }
}
