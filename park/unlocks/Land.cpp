// The land's two looks: for sale (model hidden, surface and barriers on) and bought.
#include "park/unlocks/Land.h"

#include "engine/tween/Tweens.h"

namespace {
// Does nothing for an empty handle, so the callers need no checks of their own.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void Land::Start() {}

void Land::UnlockSimple() {
    SetShown(LandTransform, true);
    SetShown(UnlockSurface, false);
    // Land can have several barriers, and each one must go or the way in stays blocked. An empty
    // list is fine.
    for (const auto& barrier : BlockingCollider) SetShown(barrier, false);
}

void Land::UnlockSegment() {
    if (engine::SceneObject* model = LandTransform.Get()) {
        engine::Tweens::Scale(model, {.to = engine::Vec3::One() * 0.1f, .duration = 0.1f});
        model->SetActive(true);
        engine::Tweens::Scale(model, {.to = engine::Vec3::One(), .duration = 1.0f, .ease = engine::Ease::OutElastic});
    }
    // Runs even when there is no model to grow, so the bought land still opens.
    SetShown(UnlockSurface, false);
    for (const auto& barrier : BlockingCollider) SetShown(barrier, false);
}

void Land::TurnOnUnlockSurface() {
    // Unlike a bridge, land on sale hides its model, which both unlock methods switch back on.
    SetShown(LandTransform, false);
    SetShown(UnlockSurface, true);
    for (const auto& barrier : BlockingCollider) SetShown(barrier, true);
}
