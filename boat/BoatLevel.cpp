#include "boat/BoatLevel.h"

void BoatLevel::Start() {}

void BoatLevel::ResetLevel() {}
