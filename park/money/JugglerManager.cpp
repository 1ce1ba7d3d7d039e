#include "park/money/JugglerManager.h"


void JugglerManager::Start() {}

void JugglerManager::GenerateDollars() {}

void JugglerManager::MoveTowardRandomTargetPoint() {}

void JugglerManager::MoveToTargetAfterIdle() {}

void JugglerManager::MoveToTargetAfterIdle(engine::Transform*) {}

int JugglerManager::GenerateRandomTargetPoint() { return 0; }
