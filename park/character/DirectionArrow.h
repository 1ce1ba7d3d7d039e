// The guidance arrow on the character: an arrow model that keeps turning toward its target on
// the ground plane and hides itself while it has none. Other components aim, show and hide it.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

class DirectionArrow : public engine::Behaviour {
public:
    void Update() override;
    /// Aims the arrow at `assignTarget`; shows it only if it was hidden, `turnOn` is set and the
    /// park is not in boat mode, otherwise hides it.
    void SetTarget(engine::SceneObject* assignTarget, bool turnOn);
    /// Shows the arrow model.
    void ShowArrow();
    /// Hides the arrow model if it is shown.
    void HideArrow();

    engine::Handle<engine::SceneObject> target;
    engine::Handle<engine::SceneObject> arrow;
    float rotationSpeed = 0.0f;  // interpolation factor per second
};
