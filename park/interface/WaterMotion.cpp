/*
 * Advances the texture by frame time, and does nothing without a material.
 */
#include "park/interface/WaterMotion.h"

#include "engine/Time.h"

void WaterMotion::Update() {
    if (!river) return;
    river->mainTextureOffset = river->mainTextureOffset + offset * engine::Time::deltaTime();
}
