#include "park/extras/PlayerManager.h"


void PlayerManager::Start() {}

void PlayerManager::Update() {}

void PlayerManager::OnTriggerEnter(engine::Collider*) {}

void PlayerManager::OnTriggerExit(engine::Collider*) {}
