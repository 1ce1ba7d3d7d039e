// A bridge segment of the park: for sale behind its door and barrier, or bought and drawn in
// its unlocked material. The park manager switches it between the two.
#pragma once
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Rendering.h"
#include "engine/SceneObject.h"

class Bridge : public engine::Behaviour {
public:
    /// Shows the bridge as bought, without animation (restore).
    void UnlockSimple();
    /// Shows the bridge as bought with a 1 s elastic grow.
    void UnlockSegmentAnimated();
    /// Puts the bridge up for sale: door, unlock surface and barrier on, locked material.
    void TurnOnUnlockSurface();

    engine::Handle<engine::SceneObject> BridgeTransform;
    engine::Handle<engine::SceneObject> UnlockSurface;
    engine::Handle<engine::SceneObject> Collider;
    engine::Handle<engine::SceneObject> Camera;
    std::shared_ptr<engine::Material> unlockedMaterial;
    std::shared_ptr<engine::Material> lockedMaterial;
    engine::Handle<engine::MeshRenderer> meshRenderer;
    engine::Handle<engine::SceneObject> Door;
};
