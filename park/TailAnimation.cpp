/*
 * The per-frame call has an empty body and animates nothing.
 */
#include "park/TailAnimation.h"

void TailAnimation::Update() {}
