/*
 * The joystick calls have empty bodies, so pointer values go nowhere.
 */
#include "park/SingleJoystick.h"

void SingleJoystick::LateUpdate() {}

void SingleJoystick::OutputPointerEventValue(engine::Vec2) {}

void SingleJoystick::StopPlayer() {}
