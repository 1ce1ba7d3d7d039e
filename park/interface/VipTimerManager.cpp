#include "park/interface/VipTimerManager.h"

void VipTimerManager::OnEnable() {}

void VipTimerManager::Update() {}

void VipTimerManager::EndCooldown() {}
