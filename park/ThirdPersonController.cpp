/*
 * The player's life-cycle, animation, movement and footstep calls have empty bodies. Update calls
 * none of the others, so grounding, jumping and moving have no order between them here, and no
 * state is shared.
 */
#include "park/ThirdPersonController.h"

void ThirdPersonController::Awake() {}

void ThirdPersonController::Start() {}

void ThirdPersonController::Update() {}

void ThirdPersonController::PlayIdleHoverboardingAnimation() {}

void ThirdPersonController::PlayGiveTicketAnimation() {}

void ThirdPersonController::ChangeStateToDefault() {}

void ThirdPersonController::StopPlayer() {}

void ThirdPersonController::OnFootstep(float) {}

void ThirdPersonController::OnLand(float) {}

void ThirdPersonController::JumpAndGravity() {}

void ThirdPersonController::GroundedCheck() {}

void ThirdPersonController::Move() {}

void ThirdPersonController::DisableThis() {}
