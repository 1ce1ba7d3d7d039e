#include "boat/StopManager.h"

void StopManager::GenerateNpc() {}

int StopManager::GenerateRandomNPCs() { return 0; }

void StopManager::DestroyNpcOnRespawn() {}

void StopManager::OnTriggerEnter(engine::Collider*) {}
