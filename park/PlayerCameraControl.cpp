/*
 * The start and late-update calls have empty bodies, and the two helpers return constants.
 */
#include "park/PlayerCameraControl.h"

void PlayerCameraControl::Start() {}

void PlayerCameraControl::LateUpdate() {}

bool PlayerCameraControl::IsCurrentDeviceMouse() const { return false; }

// The result is 0 whatever the angle and limits are, even when 0 lies outside them.
float PlayerCameraControl::ClampAngle(float, float, float) { return 0.0f; }
