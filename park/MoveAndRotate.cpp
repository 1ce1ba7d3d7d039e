/*
 * The movement and reset calls have empty bodies, so no transform is touched.
 */
#include "park/MoveAndRotate.h"

void MoveAndRotate::Start() {}

void MoveAndRotate::Update() {}

void MoveAndRotate::MoveToRandomPosition() {}

void MoveAndRotate::StartMoving(engine::Transform*) {}

void MoveAndRotate::ResetPositionAndRotation() {}
