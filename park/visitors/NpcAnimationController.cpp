/*
 * Maps a visitor's animation state to the integer its animator reads. The named play methods store
 * animState and then call PlayAnim, which does the writing; other code can also set animState and
 * call PlayAnim itself. The holding pose goes through a layer weight instead, so it leaves
 * animState untouched.
 */
#include "park/visitors/NpcAnimationController.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"

namespace {
// Variant ranges of the animator's "State"; upper ends are exclusive, as the random source takes them.
constexpr int kBufferFirst = 4;
constexpr int kBufferEnd = 10;
constexpr int kDeadFirst = 11;
constexpr int kDeadEnd = 15;
}  // namespace

void NpcAnimationController::Awake() {
    // An animator assigned beforehand is kept; the lookup only fills an empty handle.
    if (!AnimatorComponent) AnimatorComponent = GetComponent<engine::Animator>();
}

// Shows whatever animState holds by the first frame, Idle unless it was changed earlier.
void NpcAnimationController::Start() { PlayAnim(); }

void NpcAnimationController::PlayAnim() {
    engine::Animator* animator = AnimatorComponent.Get();
    if (animator == nullptr) return;
    const engine::AnimatorParameterId state = stateParameter.On(AnimatorComponent, *animator);
    switch (animState) {
        case Idle: animator->SetInteger(state, 0); break;
        case Walk: animator->SetInteger(state, 1); break;
        case Run: animator->SetInteger(state, 2); break;
        case Sit: animator->SetInteger(state, 3); break;
        // Drawn anew at each call, so playing Buffer twice may switch variant: Range(4, 10) gives
        // 4 to 9.
        case Buffer: animator->SetInteger(state, engine::Random::Range(kBufferFirst, kBufferEnd)); break;
        case Dead: animator->SetInteger(state, engine::Random::Range(kDeadFirst, kDeadEnd)); break;
        // A value outside the enum writes nothing, and the animator keeps its last state.
        default: break;
    }
}

void NpcAnimationController::PlayIdleAnimation() {
    animState = Idle;
    PlayAnim();
}

void NpcAnimationController::PlayWalkAnimation() {
    animState = Walk;
    PlayAnim();
}

void NpcAnimationController::PlayRunAnimation() {
    animState = Run;
    PlayAnim();
}

void NpcAnimationController::PlaySitAnimation() {
    animState = Sit;
    PlayAnim();
}

void NpcAnimationController::PlayBufferAnimation() {
    animState = Buffer;
    PlayAnim();
}

void NpcAnimationController::PlayDeathAnimation() {
    animState = Dead;
    PlayAnim();
}

void NpcAnimationController::PlayHoldingAnimation() {
    // Only the weight of layer 1 changes, so the pose can be combined with any "State", such as
    // walking.
    if (engine::Animator* animator = AnimatorComponent.Get()) animator->SetLayerWeight(1, 1.0f);
}

void NpcAnimationController::StopPlayingHoldingAnimation() {
    if (engine::Animator* animator = AnimatorComponent.Get()) animator->SetLayerWeight(1, 0.0f);
}
