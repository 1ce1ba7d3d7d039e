/*
 * The animation calls have empty bodies, so they can come in any order, and playing one neither
 * starts it nor ends another.
 */
#include "park/NpcAnimationController.h"

void NpcAnimationController::Awake() {}

void NpcAnimationController::Start() {}

void NpcAnimationController::PlayAnim() {}

void NpcAnimationController::PlayIdleAnimation() {}

void NpcAnimationController::PlayWalkAnimation() {}

void NpcAnimationController::PlayRunAnimation() {}

void NpcAnimationController::PlaySitAnimation() {}

void NpcAnimationController::PlayBufferAnimation() {}

void NpcAnimationController::PlayDeathAnimation() {}

// Needs no matching stop call, since neither of the two keeps any state.
void NpcAnimationController::PlayHoldingAnimation() {}

void NpcAnimationController::StopPlayingHoldingAnimation() {}
