// A visitor's ragdoll thrower: makes the body go limp and flings its parts when the visitor is
// thrown off a ship; each thrown part's parent is destroyed 1 s later.
#pragma once
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/physics/RigidBody.h"

class RagdollForce : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::RigidBody>> ragdollRigidbodies;
    float forceMagnitude = 500.0f;
    float upwardForceMultiplier = 0.0f;
    engine::Handle<engine::Animator> animator;
    std::vector<engine::AudioClip> crashingNpcClips;
    engine::Handle<engine::AudioSource> audioSource;

    void ApplyRandomForce();

private:
    /// Destroys `target` after 1 s.
    engine::Sequence DestroyAfterDelay(engine::Handle<engine::SceneObject> target);
};
