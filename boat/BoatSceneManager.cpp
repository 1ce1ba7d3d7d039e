#include "boat/BoatSceneManager.h"


void BoatSceneManager::OnEnable() {}

void BoatSceneManager::OnDisable() {}

void BoatSceneManager::Start() { instance = this; }

void BoatSceneManager::Update() {}

void BoatSceneManager::StartLevel() {}

void BoatSceneManager::Restartlevel() {}

void BoatSceneManager::SpeedUp() {}

void BoatSceneManager::SpeedDown() {}

void BoatSceneManager::ActivateCamAfterDelay() {}

void BoatSceneManager::GetSliderTotalDistance() {}

void BoatSceneManager::DestroywithDelayShipSceneObjects() {}

void BoatSceneManager::DestroyShipSceneObjects() {}

void BoatSceneManager::ClaimShip() {}

void BoatSceneManager::ClaimShipFromBoatSelectionBtns() {}

void BoatSceneManager::InstantiateNewShip() {}
