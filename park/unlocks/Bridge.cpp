// The bridge's two looks: for sale (door, barrier and surface on, locked material) and bought.
#include "park/unlocks/Bridge.h"

#include "engine/tween/Tweens.h"

namespace {
// An empty handle, or one whose object is gone, is skipped, so a bridge can lack any of these
// parts and the rest still switch.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetMaterial(engine::MeshRenderer* renderer, const std::shared_ptr<engine::Material>& material) {
    if (renderer == nullptr || !material) return;
    // front() on an empty vector is undefined, so the first material is pushed instead. Otherwise
    // only slot 0 changes and any further materials stay as they are.
    if (renderer->materials.empty()) {
        renderer->materials.push_back(material);
    } else {
        renderer->materials.front() = material;
    }
}
}  // namespace

void Bridge::UnlockSimple() {
    SetShown(BridgeTransform, true);
    SetShown(UnlockSurface, false);
    SetShown(Collider, false);
    SetShown(Door, false);
    SetMaterial(meshRenderer.Get(), unlockedMaterial);
}

void Bridge::UnlockSegmentAnimated() {
    if (engine::SceneObject* model = BridgeTransform.Get()) {
        engine::Tweens::Scale(model, {.to = engine::Vec3::One() * 0.1f, .duration = 0.1f});
        model->SetActive(true);
        engine::Tweens::Scale(model, {.to = engine::Vec3::One(), .duration = 1.0f, .ease = engine::Ease::OutElastic});
    }
    // This and the steps below sit outside the model check, so a bridge with no model object still
    // opens and changes material.
    SetMaterial(meshRenderer.Get(), unlockedMaterial);
    SetShown(UnlockSurface, false);
    SetShown(Collider, false);
    SetShown(Door, false);
}

// BridgeTransform is left alone here: a bridge on sale keeps whatever visibility its model already
// had.
void Bridge::TurnOnUnlockSurface() {
    SetShown(Door, true);
    SetShown(UnlockSurface, true);
    SetShown(Collider, true);
    SetMaterial(meshRenderer.Get(), lockedMaterial);
}
