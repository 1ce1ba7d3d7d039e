#include "park/counters/ManagerAnimationController.h"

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
    Invoke("ChangeToDefaultState", kGiveTicketLength, [this] { ChangeToDefaultState(); });
}

void ManagerAnimationController::PlayAnim() {
    engine::Animator* animator = AnimatorComponent.Get();
    if (animator == nullptr) return;
    switch (animState) {
        case GiveTicket:
            animator->SetInteger("AnimState", 1);
            break;
        case Idle:
            animator->SetInteger("AnimState", 0);
            break;
    }
}

void ManagerAnimationController::ChangeToDefaultState() {
    animState = Idle;
    PlayAnim();
}
