/*
 * Enabling, updating and ending the cooldown run empty bodies, changing nothing.
 */
#include "park/VipTimerManager.h"

void VipTimerManager::OnEnable() {}

void VipTimerManager::Update() {}

void VipTimerManager::EndCooldown() {}
