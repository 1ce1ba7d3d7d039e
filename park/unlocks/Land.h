// A land segment of the park: hidden behind its barriers while for sale, shown once bought.
// The park manager switches it between the two.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class Land : public engine::Behaviour {
public:
    void Start() override;
    /// Shows the land as bought, without animation (restore).
    void UnlockSimple();
    /// Shows the land as bought with a 1 s elastic grow.
    void UnlockSegment();
    /// Puts the land up for sale: model hidden, unlock surface and barriers shown.
    void TurnOnUnlockSurface();

    engine::Handle<engine::SceneObject> LandTransform;
    engine::Handle<engine::SceneObject> UnlockSurface;
    engine::Handle<engine::SceneObject> Camera;
    std::vector<engine::Handle<engine::SceneObject>> BlockingCollider;
};
