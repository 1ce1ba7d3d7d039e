// A visitor's animator driver: writes the animator int "State" from the current animation
// state (a fresh random pick among the waiting and falling variants at each play) and toggles
// the holding pose on animator layer 1.
#pragma once
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "park/core/SceneNames.h"

class NpcAnimationController : public engine::Behaviour {
public:
    enum NpcAnimState {
        Idle = 0,
        Walk = 1,
        Run = 2,
        Sit = 3,
        Buffer = 4,
        Dead = 5,
    };

    engine::Handle<engine::Animator> AnimatorComponent;  // the animator on this object, taken when created
    NpcAnimState animState = Idle;

    void Awake() override;
    void Start() override;

    /// Writes "State" for animState: Idle 0, Walk 1, Run 2, Sit 3, Buffer 4..9, Dead 11..14.
    void PlayAnim();
    /// animState = Idle, then PlayAnim.
    void PlayIdleAnimation();
    /// animState = Walk, then PlayAnim.
    void PlayWalkAnimation();
    /// animState = Run, then PlayAnim.
    void PlayRunAnimation();
    /// animState = Sit, then PlayAnim.
    void PlaySitAnimation();
    /// animState = Buffer, then PlayAnim.
    void PlayBufferAnimation();
    /// animState = Dead, then PlayAnim.
    void PlayDeathAnimation();
    /// Holding pose on: animator layer 1 at weight 1.
    void PlayHoldingAnimation();
    /// Holding pose off: animator layer 1 at weight 0.
    void StopPlayingHoldingAnimation();

private:
    // Written every physics step while the visitor walks, so its id is resolved once per animator.
    engine::AnimatorParameter stateParameter{AnimatorParams::State};
};
