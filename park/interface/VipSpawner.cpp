#include "park/interface/VipSpawner.h"

void VipSpawner::Start() {}

void VipSpawner::Update() {}

void VipSpawner::OnTriggerEnter(engine::Collider*) {}

void VipSpawner::OnTriggerExit(engine::Collider*) {}

void VipSpawner::OnDisable() {}
