/*
 * The unlock calls have empty bodies, so calling them changes nothing.
 */
#include "park/Bridge.h"

void Bridge::UnlockSimple() {}

void Bridge::UnlockSegmentAnimated() {}

void Bridge::TurnOnUnlockSurface() {}
