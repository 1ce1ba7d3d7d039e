/*
 * Enabling, disabling and updating run empty bodies, so no countdown advances and no text changes
 * here.
 */
#include "park/TimerManager.h"

void TimerManager::OnEnable() {}

void TimerManager::OnDisable() {}

void TimerManager::Update() {}

void TimerManager::StartTimer() {}

void TimerManager::UpdateTimerText() {}

void TimerManager::TimerEnd() {}

void TimerManager::DisableHoverboardEffects() {}
