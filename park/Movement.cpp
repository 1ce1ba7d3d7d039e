/*
 * Both the start and per-frame calls have empty bodies.
 */
#include "park/Movement.h"

void Movement::Start() {}

void Movement::Update() {}
