#include "park/core/ParkManager.h"

void ParkManager::SwitchPlayerPosition() {}

void ParkManager::DelayCall() {}

void ParkManager::StartBoatSceneAfterDelay() {}

void ParkManager::StartBoatScene() {}

void ParkManager::DisableTransitionScreen() {}

void ParkManager::SetProfileData() {}

void ParkManager::EndBoatScene() {}

void ParkManager::ChangeCameraWithDelay() {}

void ParkManager::StartVipBoatCutScene() {}

void ParkManager::TurnOffVipCutscene() {}

void ParkManager::HideVipBoatCutScene() {}

void ParkManager::EnableDollarPickupAfterDelay() {}

void ParkManager::HideBoatSceneWithDelay() {}
