/*
 * The start, fixed-step and money-giving calls have empty bodies, so no amount changes here.
 */
#include "park/DollarPickup.h"

void DollarPickup::Start() {}

void DollarPickup::FixedUpdate() {}

void DollarPickup::GiveDollarsToPlayerAtStart() {}

void DollarPickup::GiveDollarsToPlayerNewest(bool) {}

void DollarPickup::GiveDollarToPlayerOnTrigger(bool, int) {}
