/*
 * Turns an animated visitor into flung ragdoll parts. ApplyRandomForce stops the animator, plays a
 * random crash clip, then detaches and pushes each listed part and starts a DestroyAfterDelay
 * sequence that removes it.
 */
#include "boat/RagdollForce.h"

#include <cmath>

#include "boat/RandomDirection.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace {
constexpr double kPartLifetime = 1.0;  // seconds a flung part stays before it is removed
}  // namespace

void RagdollForce::ApplyRandomForce() {
    if (engine::Animator* body = animator.Get()) body->SetEnabled(false);
    engine::AudioSource* voice = audioSource.Get();
    if (voice != nullptr && !crashingNpcClips.empty()) {
        voice->clip = crashingNpcClips[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(crashingNpcClips.size())))];
        voice->Play();
    }
    const float m = forceMagnitude;
    for (const auto& handle : ragdollRigidbodies) {
        engine::RigidBody* part = handle.Get();
        if (part == nullptr) continue;
        const engine::Vec3 v = boat_random::Direction();
        part->gameObject()->SetActive(true);
        // The part's parent leaves the visitor, so the flung part no longer follows the ship.
        engine::Transform* holder = part->transform()->Parent();
        if (holder != nullptr) holder->SetParent(nullptr);
        // For a positive m, fabs keeps y and z from going negative while x keeps its sign: m = 10,
        // a multiplier of 2 and v = (-0.5, -0.3, -0.4) give (-5, 23, 4).
        part->AddForce({v.x * m, std::fabs(v.y * m) + upwardForceMultiplier * m, std::fabs(v.z * m)},
                       engine::ForceMode::Impulse);
        // The detached holder is removed when there is one, so it does not stay behind in the
        // scene.
        engine::SceneObject* gone = holder != nullptr ? holder->gameObject() : part->gameObject();
        StartSequence(DestroyAfterDelay(gone));
    }
}

// Takes a handle because the object may be destroyed during the wait; Get then returns null and
// nothing is done.
engine::Sequence RagdollForce::DestroyAfterDelay(engine::Handle<engine::SceneObject> target) {
    co_await engine::WaitForSeconds(kPartLifetime);
    if (engine::SceneObject* o = target.Get()) engine::Destroy(o);
}
