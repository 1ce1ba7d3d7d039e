#include "boat/ShipCollisionDetection.h"

void ShipCollisionDetection::OnCollisionEnter(const engine::Collision&) {}

void ShipCollisionDetection::OnCollisionExit(const engine::Collision&) {}

void ShipCollisionDetection::OnTriggerEnter(engine::Collider*) {}

void ShipCollisionDetection::ApplyForce() {}

void ShipCollisionDetection::DestroyShip() {}

void ShipCollisionDetection::DestroyShipInParts(engine::SceneObject*) {}

void ShipCollisionDetection::ShakeCamera() {}

void ShipCollisionDetection::ReloadScene() {}

void ShipCollisionDetection::updatecolliders() {}

engine::Sequence ShipCollisionDetection::StopShakeAfterDelay() { return {}; }
