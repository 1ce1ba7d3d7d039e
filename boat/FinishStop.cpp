#include "boat/FinishStop.h"

void FinishStop::OnTriggerEnter(engine::Collider*) {}

void FinishStop::OnDisable() {}
