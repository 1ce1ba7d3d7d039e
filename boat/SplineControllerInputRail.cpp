#include "boat/SplineControllerInputRail.h"

void SplineControllerInputRail::isPressed() {}

void SplineControllerInputRail::isUnPressed() {}

void SplineControllerInputRail::FixedUpdate() {}
