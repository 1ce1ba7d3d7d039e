/*
 * Start, Build and the timer-end call have empty bodies and change no state.
 */
#include "park/UnlockManager.h"

void UnlockManager::Start() {}

void UnlockManager::Build() {}

void UnlockManager::DestroyActivityManagerOnTimerEnd() {}
