#include "boat/SceneSwitch.h"


void SceneSwitch::Start() {}

void SceneSwitch::OnTriggerEnter(engine::Collider*) {}

void SceneSwitch::OnTriggerExit(engine::Collider*) {}

void SceneSwitch::OnDisable() {}

void SceneSwitch::Update() {}

void SceneSwitch::SwitchToShipScene() {}
