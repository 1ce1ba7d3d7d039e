/*
 * The per-frame update has an empty body and moves nothing.
 */
#include "park/WaterMotion.h"

void WaterMotion::Update() {}
