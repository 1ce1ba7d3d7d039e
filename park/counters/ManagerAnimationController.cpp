/*
 * Keeps the wanted state in animState and has PlayAnim copy it to the animator, so each change
 * sets the field first and then calls PlayAnim.
 */
#include "park/counters/ManagerAnimationController.h"
#include "park/core/SceneNames.h"

namespace {
constexpr double kGiveTicketLength = 0.5;
}

void ManagerAnimationController::Start() {
    animState = Idle;
    PlayAnim();
}

void ManagerAnimationController::PlayGivingTicketAnimation() {
    animState = GiveTicket;
    PlayAnim();
    INVOKE(ChangeToDefaultState, kGiveTicketLength);
}

void ManagerAnimationController::PlayAnim() {
    engine::Animator* animator = AnimatorComponent.Get();
    // Without an animator the state still changes, and the delayed return to idle still runs.
    if (animator == nullptr) return;
    switch (animState) {
        case GiveTicket:
            animator->SetInteger(AnimatorParams::AnimState, 1);
            break;
        case Idle:
            animator->SetInteger(AnimatorParams::AnimState, 0);
            break;
    }
}

void ManagerAnimationController::ChangeToDefaultState() {
    animState = Idle;
    PlayAnim();
}
