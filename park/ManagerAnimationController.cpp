/*
 * The animation calls have empty bodies, so no animation state is changed by them.
 */
#include "park/ManagerAnimationController.h"

void ManagerAnimationController::Start() {}

void ManagerAnimationController::PlayGivingTicketAnimation() {}

void ManagerAnimationController::PlayAnim() {}

void ManagerAnimationController::ChangeToDefaultState() {}
