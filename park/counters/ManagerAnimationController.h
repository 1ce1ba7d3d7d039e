// Plays a hired manager's give-ticket animation through the animator int "AnimState" and
// returns it to idle half a second later.
#pragma once
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"

class ManagerAnimationController : public engine::Behaviour {
public:
    enum ManagerAnimState {
        Idle = 0,
        GiveTicket = 1,
    };

    engine::Handle<engine::Animator> AnimatorComponent;
    ManagerAnimState animState = Idle;

    void Start() override;

    /// Plays the give-ticket animation; back to idle after 0.5 s.
    void PlayGivingTicketAnimation();
    /// Writes "AnimState" for animState: Idle 0, GiveTicket 1.
    void PlayAnim();

private:
    void ChangeToDefaultState();
};
