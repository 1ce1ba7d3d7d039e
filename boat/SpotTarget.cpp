#include "boat/SpotTarget.h"

void SpotTarget::Update() {}

void SpotTarget::OnTargetReached() {}

void SpotTarget::ResetValue() {}

void SpotTarget::OnDisable() {}
