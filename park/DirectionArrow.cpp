/*
 * Setting a target, showing and hiding have empty bodies and keep no state.
 */
#include "park/DirectionArrow.h"

void DirectionArrow::Update() {}

void DirectionArrow::SetTarget(engine::SceneObject*, bool) {}

void DirectionArrow::ShowArrow() {}

void DirectionArrow::HideArrow() {}
