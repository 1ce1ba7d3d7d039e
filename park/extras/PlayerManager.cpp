#include "park/extras/PlayerManager.h"

engine::Handle<PlayerManager> PlayerManager::PlayerManagerInstance;

void PlayerManager::Start() {}

void PlayerManager::Update() {}

void PlayerManager::OnTriggerEnter(engine::Collider*) {}

void PlayerManager::OnTriggerExit(engine::Collider*) {}
