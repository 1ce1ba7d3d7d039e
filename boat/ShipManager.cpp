#include "boat/ShipManager.h"


void ShipManager::Awake() {}

engine::Sequence ShipManager::MoveTowardsTarget(std::vector<engine::Handle<NpcController>>) { return {}; }
