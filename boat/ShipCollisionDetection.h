// A ship's hazard handler: a small obstacle shakes the camera and throws two passengers
// overboard, a big one wrecks the ship and restarts the level 3 s later, the end trigger
// switches to the end camera. Each contact acts once until it ends.
#pragma once
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/spline/SplineFollower.h"
#include "park/core/GameClasses.h"

class ShipCollisionDetection : public engine::Behaviour {
public:
    engine::Handle<ShipManager> shipManager;
    engine::Handle<engine::SplineFollower> splineController;
    std::vector<engine::Handle<GraphUpdateForCollider>> colliders;
    std::vector<engine::Handle<engine::SceneObject>> shipParts;  // blown apart in a wreck
    int force = 0;
    int upforce = 0;    // upward force added to each blown part
    int shipForce = 0;  // strength of the random push on parts and passengers
    bool smallCollisiononce = false;  // a small obstacle is being touched
    bool once = false;                // a wreck or the end trigger has happened
    float shakeDuration = 0.3f;       // seconds
    float shakeAmplitude = 1.2f;
    float shakeFrequency = 2.0f;
    engine::Handle<engine::SceneObject> ExplosionEffect;
    std::vector<engine::AudioClip> CollisionClip;  // 0 small hit, 1 wreck
    engine::Handle<engine::AudioSource> audioSource;

    void OnCollisionEnter(const engine::Collision& collision) override;
    /// A contact has ended: that obstacle can act again.
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    /// Small hit: shake and the two earliest boarded passengers thrown.
    void ApplyForce();
    /// Wreck: passengers and parts blown apart, restart 3 s later.
    void DestroyShip();
    void DestroyShipInParts(engine::SceneObject* part);
    void ShakeCamera();
    void ReloadScene();
    void updatecolliders();

private:
    /// The passengers' ship: the ship created last, else this one.
    [[nodiscard]] ShipManager* Passengers() const;
    /// Ends the shake of `noise` and hides the effect after shakeDuration seconds.
    engine::Sequence StopShakeAfterDelay(engine::Handle<engine::CameraNoise> noise);
};
