#include "boat/ShipUnlockingManager.h"


void ShipUnlockingManager::Start() {}

void ShipUnlockingManager::FixedUpdate() {}

void ShipUnlockingManager::ShowBoatProgression() {}

void ShipUnlockingManager::CalculateProgress() {}

void ShipUnlockingManager::ShowNextBoatProgress() {}

void ShipUnlockingManager::ShowShipSelection() {}

void ShipUnlockingManager::HideShipSelection() {}

void ShipUnlockingManager::RightBtn() {}

void ShipUnlockingManager::LeftBtn() {}

void ShipUnlockingManager::ShowSelectShipButton() {}
