/*
 * The unlock, activity, emoji and sound calls have empty bodies, so they keep no state and need no
 * set order.
 */
#include "park/RideManager.h"

void RideManager::Start() {}

void RideManager::UnlockSimple() {}

void RideManager::UnlockSegment() {}

void RideManager::TurnOnUnlockSurface() {}

void RideManager::StartActivity() {}

void RideManager::EnableActivityUI() {}

void RideManager::ExitActivity() {}

void RideManager::InstantiateEmojis() {}

void RideManager::PlayNpcSoundsWhileRiding() {}

void RideManager::DestoyEmojis() {}
