/*
 * The start and unlock calls have empty bodies and change nothing.
 */
#include "park/Land.h"

void Land::Start() {}

void Land::UnlockSimple() {}

void Land::UnlockSegment() {}

void Land::TurnOnUnlockSurface() {}
