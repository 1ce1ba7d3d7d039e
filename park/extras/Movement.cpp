#include "park/extras/Movement.h"

void Movement::Start() {}

void Movement::Update() {}
