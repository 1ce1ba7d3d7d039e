// The player character's controller: every frame while enabled it applies jump and gravity,
// checks for ground, turns toward the stick's direction relative to the camera and moves the
// capsule, feeding the animator. It also carries the game's walking speed, the busy flag and
// the give-ticket and hoverboard poses; releasing the stick stops it and disables it 0.1 s later.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/input/InputHolder.h"
#include "engine/physics/CharacterMover.h"
#include "park/core/GameClasses.h"

class ThirdPersonController : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Sets "AnimState" to 2 (idle on the hoverboard).
    void PlayIdleHoverboardingAnimation();
    /// Sets "AnimState" to 1 and schedules "ChangeStateToDefault" 0.5 s later.
    void PlayGiveTicketAnimation();
    /// Sets "AnimState" back to 0.
    void ChangeStateToDefault();
    /// Zeroes the speed, makes speed changes instant and disables the controller 0.1 s later.
    void StopPlayer();
    /// Animation event: plays the first footstep clip when the clip's blend weight is above 0.5.
    void OnFootstep(float animationClipWeight);
    /// Animation event: plays the landing clip when the clip's blend weight is above 0.5.
    void OnLand(float animationClipWeight);

    float MoveSpeed = 2.0f;            // metres per second at full input
    float SprintSpeed = 5.335f;        // metres per second
    float RotationSmoothTime = 0.12f;  // seconds
    float SpeedChangeRate = 10.0f;
    engine::AudioClip LandingAudioClip;
    std::vector<engine::AudioClip> FootstepAudioClips;
    float FootstepAudioVolume = 0.5f;
    float JumpHeight = 1.2f;    // metres
    float Gravity = -15.0f;     // metres per second squared
    float JumpTimeout = 0.5f;   // seconds
    float FallTimeout = 0.15f;  // seconds
    bool Grounded = true;
    float GroundedOffset = -0.14f;  // metres
    float GroundedRadius = 0.28f;   // metres
    int GroundLayers = 0;           // layer mask
    float _speed = 0.0f;            // metres per second, horizontal

    /// Drops a stop still pending from a release moments ago (the delayed "DisableThis").
    void CancelPendingStop() { CancelInvoke(INVOKE_NAME(DisableThis)); }

private:
    // Per-frame steps, run in this order.
    void JumpAndGravity();
    void GroundedCheck();
    void Move();
    // Reached as the named call "DisableThis".
    void DisableThis();

    float _animationBlend = 0.0f;
    float _targetRotation = 0.0f;  // degrees about the vertical axis
    float _rotationVelocity = 0.0f;
    float _verticalVelocity = 0.0f;  // metres per second
    float _terminalVelocity = 53.0f;
    float _jumpTimeoutDelta = 0.0f;  // seconds
    float _fallTimeoutDelta = 0.0f;  // seconds
    int _animIDSpeed = 0;
    int _animIDGrounded = 0;
    int _animIDJump = 0;
    int _animIDFreeFall = 0;
    int _animIDMotionSpeed = 0;
    engine::Handle<engine::InputHolder> _playerInput;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::CharacterMover> _controller;
    // The world's hierarchy version when _animator was last looked up; 0 for never.
    uint64_t animatorSearchedAt = 0;
    // The animator's parameters written every frame, each resolved once per animator.
    static constexpr std::string_view kSpeed = "Speed";
    static constexpr std::string_view kGrounded = "Grounded";
    static constexpr std::string_view kJump = "Jump";
    static constexpr std::string_view kFreeFall = "FreeFall";
    static constexpr std::string_view kMotionSpeed = "MotionSpeed";
    engine::AnimatorParameter speedParameter{kSpeed};
    engine::AnimatorParameter groundedParameter{kGrounded};
    engine::AnimatorParameter jumpParameter{kJump};
    engine::AnimatorParameter freeFallParameter{kFreeFall};
    engine::AnimatorParameter motionSpeedParameter{kMotionSpeed};

public:
    engine::Handle<engine::InputHolder> _input;

private:
    engine::Handle<engine::SceneObject> _mainCamera;

public:
    engine::Handle<DirectionArrow> mDirectionArrow;
    bool _hasAnimator = false;

private:
    engine::Handle<DollarPickup> dollarPickup;

public:
    bool isBusy = false;
    engine::Handle<SingleJoystick> singleJoystick;
};
