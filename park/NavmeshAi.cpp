/*
 * Setting a destination has an empty body, so the target is not kept.
 */
#include "park/NavmeshAi.h"

void NavmeshAi::Start() {}

void NavmeshAi::Update() {}

void NavmeshAi::SetDestination(engine::Transform*) {}
