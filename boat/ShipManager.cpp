#include "boat/ShipManager.h"

int ShipManager::currentPosIndex = 0;
engine::Handle<ShipManager> ShipManager::instance;

void ShipManager::Awake() {}

engine::Sequence ShipManager::MoveTowardsTarget(std::vector<engine::Handle<NpcController>>) { return {}; }
