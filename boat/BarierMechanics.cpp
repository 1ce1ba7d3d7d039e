#include "boat/BarierMechanics.h"

void BarierMechanics::OnTriggerEnter(engine::Collider*) {}

void BarierMechanics::OnTriggerExit(engine::Collider*) {}

void BarierMechanics::Update() {}

void BarierMechanics::PlayBarrierOpeningSound() {}

void BarierMechanics::PlayBarrierClosingSound() {}

void BarierMechanics::ResetPosition() {}
