/*
 * The start, fixed-step and camera calls have empty bodies.
 */
#include "park/Cinetouch.h"

void Cinetouch::Start() {}

void Cinetouch::FixedUpdate() {}

void Cinetouch::AutoSetCamera() {}
