/*
 * Turns an arrow model toward its target a fraction of the way in each frame, and hides it in any
 * frame without a target. SetTarget stores the aim that Update then reads, so the turning itself
 * starts with the next Update. Visibility lives only in the model's active flag, which SetTarget,
 * ShowArrow and HideArrow write directly.
 */
#include "park/character/DirectionArrow.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "park/core/ParkManager.h"

namespace {
bool IsShown(const engine::SceneObject* o) { return o != nullptr && o->activeSelf(); }
}  // namespace

void DirectionArrow::Update() {
    engine::SceneObject* model = arrow.Get();
    const engine::SceneObject* aim = target.Get();
    if (aim == nullptr) {
        HideArrow();
        return;
    }
    if (model == nullptr) return;
    engine::Transform& t = model->transform();
    engine::Vec3 direction = aim->transform().Position() - t.Position();
    direction.y = 0.0f;
    // A target straight above or below gives no heading: the arrow keeps its own.
    if (direction.LengthSquared() < 1e-10f) return;
    const engine::Quat look = engine::Quat::LookRotation(direction, engine::Vec3::Up());
    // At a speed of 5 and a 0.02 s frame the arrow covers 0.1 of the remaining turn; the clamp
    // stops a long frame from overshooting. A speed of 0 never turns it.
    const float factor = std::clamp(rotationSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    t.SetRotation(engine::Nlerp(t.Rotation(), look, factor));
}

void DirectionArrow::SetTarget(engine::SceneObject* assignTarget, bool turnOn) {
    target = assignTarget;
    engine::SceneObject* model = arrow.Get();
    if (model == nullptr) {
        engine::Log::Warning("player", "guidance arrow on '" + gameObject()->name + "' has no arrow model");
        return;
    }
    // Works as a toggle: outside boat mode, a repeated call with turnOn set hides an arrow that
    // the first call showed.
    const bool show = !IsShown(model) && !ParkManager::isBoatScene && turnOn;
    model->SetActive(show);
}

void DirectionArrow::ShowArrow() {
    if (engine::SceneObject* model = arrow.Get()) model->SetActive(true);
}

void DirectionArrow::HideArrow() {
    engine::SceneObject* model = arrow.Get();
    if (IsShown(model)) model->SetActive(false);
}
