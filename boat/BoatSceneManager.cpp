#include "boat/BoatSceneManager.h"

#include "park/core/GameConstants.h"


void BoatSceneManager::OnEnable() {}

void BoatSceneManager::OnDisable() {}

void BoatSceneManager::Start() {
    instance = this;
    GameConstants::PublishShipCount(this, static_cast<int>(Boats.size()));
}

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
