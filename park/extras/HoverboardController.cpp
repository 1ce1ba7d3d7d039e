#include "park/extras/HoverboardController.h"

void HoverboardController::Start() {}

void HoverboardController::Update() {}

void HoverboardController::HandleInput() {}
