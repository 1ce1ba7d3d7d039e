#include "boat/ShipManager.h"

void ShipManager::MoveTowardsFinishPoint() {}

void ShipManager::DestroyExceededNpc() {}

void ShipManager::MoveTowardParkOutsideBuffer() {}
