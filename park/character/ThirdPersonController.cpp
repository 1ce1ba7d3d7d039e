// The character's per-frame work runs in a fixed order: the animator is looked up again when the
// hierarchy changed (so one added later is found), then jump and gravity, then the ground check,
// then the move.
#include "park/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "park/character/DirectionArrow.h"
#include "park/money/DollarPickup.h"
#include "park/core/SceneNames.h"

namespace {
constexpr std::string_view kTag = "player";

int AnimatorId(std::string_view name) { return static_cast<int>(std::hash<std::string_view>{}(name)); }

// The signed difference b - a of two headings, in (-180, 180].
float DeltaAngle(float a, float b) {
    // fmod keeps the sign of b - a, so the result may still be the long way round: from 350 to 10
    // it gives -340, which the corrections below turn into +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Critically damped approach of `current` toward `target` over about `smoothTime` seconds;
// `velocity` carries the state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never pass the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // The result equals the target here, so the velocity becomes zero and the approach ends
        // without a bounce.
        velocity = dt > 0.0f ? (result - target) / dt : 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Restates the target on the turn nearest to the current heading: from 350 toward 10 it
    // becomes 370, a 20 degree turn instead of 340 degrees back.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, dt);
}
}  // namespace

void ThirdPersonController::Awake() {
    animatorSearchedAt = 0;  // a clone looks its own animator up
    // A camera wired by the scene is kept; the tag search only fills an empty handle.
    if (!_mainCamera) _mainCamera = engine::World::Current().FindWithTag(Tags::MainCamera);
    dollarPickup = GetComponent<DollarPickup>();
    // The object's own arrow replaces a wired one, but a missing component leaves the wired handle
    // alone.
    if (DirectionArrow* arrow = GetComponent<DirectionArrow>()) mDirectionArrow = arrow;
}

void ThirdPersonController::Start() {
    _animator = GetComponent<engine::Animator>();
    _hasAnimator = static_cast<bool>(_animator);
    _controller = GetComponent<engine::CharacterMover>();
    if (!_input) _input = GetComponent<engine::InputHolder>();
    _playerInput = _input;
    if (!_controller) engine::Log::Warning(kTag, "'" + gameObject()->name + "' has no character mover; it will not move");
    if (!_input) engine::Log::Warning(kTag, "'" + gameObject()->name + "' has no input holder; it reads no input");
    if (GroundLayers == 0) engine::Log::Warning(kTag, "'" + gameObject()->name + "' has no ground layers; it never stands");
    _animIDSpeed = AnimatorId(kSpeed);
    _animIDGrounded = AnimatorId(kGrounded);
    _animIDJump = AnimatorId(kJump);
    _animIDFreeFall = AnimatorId(kFreeFall);
    _animIDMotionSpeed = AnimatorId(kMotionSpeed);
    // Starting with the full timeout means that no jump is accepted until it has run down on the
    // ground.
    _jumpTimeoutDelta = JumpTimeout;
    _fallTimeoutDelta = FallTimeout;
}

// JumpAndGravity relies on the Grounded result of the previous frame, because the check follows
// it; Move then applies the vertical velocity computed in this frame.
void ThirdPersonController::Update() {
    // Looked up again only after a component or an object came, went, showed or hid, which is
    // all that can change what the lookup finds.
    if (const uint64_t version = engine::World::Current().HierarchyVersion(); version != animatorSearchedAt) {
        _animator = GetComponent<engine::Animator>();
        animatorSearchedAt = version;
    }
    _hasAnimator = static_cast<bool>(_animator);
    JumpAndGravity();
    GroundedCheck();
    Move();
}

void ThirdPersonController::PlayIdleHoverboardingAnimation() {
    // An animator added after the first frame is still found; without one the pose is skipped.
    if (!_animator) {
        _animator = GetComponent<engine::Animator>();
        _hasAnimator = static_cast<bool>(_animator);
    }
    if (engine::Animator* a = _animator.Get()) a->SetInteger(AnimatorParams::AnimState, 2);
}

void ThirdPersonController::PlayGiveTicketAnimation() {
    if (engine::Animator* a = _animator.Get()) a->SetInteger(AnimatorParams::AnimState, 1);
    // The reset writes 0 whatever AnimState holds by then, so a hoverboard pose set within that
    // half second is replaced.
    INVOKE(ChangeStateToDefault, 0.5);
}

void ThirdPersonController::ChangeStateToDefault() {
    if (engine::Animator* a = _animator.Get()) a->SetInteger(AnimatorParams::AnimState, 0);
}

void ThirdPersonController::StopPlayer() {
    _speed = 0.0f;
    // Move recomputes _speed from the mover's velocity, so zeroing it is not enough: this rate
    // drives the blend factor to 1, and speed reaches its target in one frame. The value persists
    // after the controller is enabled again, so later starts are instant too unless something else
    // writes the field.
    SpeedChangeRate = 10000.0f;
    // The delay leaves a few frames for Move to bring the mover and the animator's speed to zero;
    // disabling at once would leave the walking values in place. A new touch cancels it through
    // CancelPendingStop.
    INVOKE(DisableThis, 0.1);
}

void ThirdPersonController::OnFootstep(float animationClipWeight) {
    // Clips being blended can each raise this event, so the threshold lets only the dominant one
    // sound: a weight of 0.7 plays, 0.3 or exactly 0.5 does not.
    if (animationClipWeight <= 0.5f || FootstepAudioClips.empty()) return;
    const engine::CharacterMover* mover = _controller.Get();
    // The sound comes from the capsule's centre in world space, or from the object's own position
    // when there is no mover.
    engine::Vec3 at = mover ? mover->transform()->TransformPoint(mover->center) : transform()->Position();
    engine::AudioSource::PlayClipAtPoint(FootstepAudioClips.front(), at, FootstepAudioVolume);
}

void ThirdPersonController::OnLand(float animationClipWeight) {
    if (animationClipWeight <= 0.5f) return;
    const engine::CharacterMover* mover = _controller.Get();
    engine::Vec3 at = mover ? mover->transform()->TransformPoint(mover->center) : transform()->Position();
    engine::AudioSource::PlayClipAtPoint(LandingAudioClip, at, FootstepAudioVolume);
}

void ThirdPersonController::JumpAndGravity() {
    const float dt = engine::Time::deltaTime();
    engine::Animator* animator = _animator.Get();
    engine::InputHolder* input = _input.Get();
    if (Grounded) {
        _fallTimeoutDelta = FallTimeout;
        if (animator) {
            animator->SetBool(jumpParameter.On(_animator, *animator), false);
            animator->SetBool(freeFallParameter.On(_animator, *animator), false);
        }
        // Stops gravity from piling up while standing, yet keeps a small downward push that holds
        // the capsule against the ground on slopes and steps.
        if (_verticalVelocity < 0.0f) _verticalVelocity = -2.0f;
        if (input && input->jump && _jumpTimeoutDelta <= 0.0f) {
            // The launch speed that just reaches JumpHeight, from v squared = 2gh: 1.2 * -2 * -15
            // = 36, giving 6 m/s. Gravity must be negative for a positive height, or the root has
            // no real value.
            _verticalVelocity = std::sqrt(JumpHeight * -2.0f * Gravity);
            if (animator) animator->SetBool(jumpParameter.On(_animator, *animator), true);
        }
        if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= dt;
    } else {
        // Refilled throughout the time in the air, so the wait before the next jump counts from
        // landing.
        _jumpTimeoutDelta = JumpTimeout;
        // Short drops, such as a step down, end before this grace time runs out and never start
        // the falling pose.
        if (_fallTimeoutDelta >= 0.0f) _fallTimeoutDelta -= dt;
        else if (animator) animator->SetBool(freeFallParameter.On(_animator, *animator), true);
        // A jump pressed in the air is discarded rather than kept for the landing.
        if (input) input->jump = false;
    }
    // Gravity is added on the ground as well: with a 0.02 s frame, the resting -2 reaches Move as
    // -2.3, and a jump of 6 as 5.7.
    if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * dt;
}

void ThirdPersonController::GroundedCheck() {
    const engine::Vec3 p = transform()->Position();
    // A negative offset raises the centre: with the defaults the sphere sits 0.14 m above the
    // object's position and, with its 0.28 m radius, reaches 0.14 m below it.
    const engine::Vec3 sphere{p.x, p.y - GroundedOffset, p.z};
    auto& physics = engine::World::Current().System<engine::PhysicsSystem>();
    Grounded = physics.CheckSphere(sphere, GroundedRadius, static_cast<uint32_t>(GroundLayers), false);
    if (engine::Animator* a = _animator.Get()) a->SetBool(groundedParameter.On(_animator, *a), Grounded);
}

void ThirdPersonController::Move() {
    const float dt = engine::Time::deltaTime();
    engine::InputHolder* input = _input.Get();
    const engine::Vec2 move = input ? input->move : engine::Vec2{};
    // Compares the squared length, so a stick deflection under about 0.00001 counts as no input.
    const bool hasMove = move.x * move.x + move.y * move.y >= 1e-10f;

    float targetSpeed = (input && input->sprint) ? SprintSpeed : MoveSpeed;
    if (!hasMove) targetSpeed = 0.0f;

    engine::CharacterMover* mover = _controller.Get();
    // Acceleration starts from the velocity the mover reports, not from the last _speed, so a
    // change in the reported motion feeds into the next step. Without a mover it starts from zero.
    const engine::Vec3 v = mover ? mover->Velocity() : engine::Vec3{};
    const float currentHorizontalSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    // Only analog input scales the speed; otherwise the slightest deflection asks for the full
    // speed.
    const float inputMagnitude = (input && input->analogMovement) ? move.Length() : 1.0f;
    // The share of the speed gap closed in this frame: 0.02 s at a rate of 10 gives 0.2, so a
    // start from rest toward 2 m/s first yields 0.4. The clamp prevents overshooting on long
    // frames.
    const float factor = std::clamp(dt * SpeedChangeRate, 0.0f, 1.0f);

    constexpr float kSpeedOffset = 0.1f;
    // Inside this band the speed snaps to the target, since interpolation alone would only creep
    // closer: for a target of 2, anything from 1.9 to 2.1 becomes 2.
    if (currentHorizontalSpeed < targetSpeed - kSpeedOffset || currentHorizontalSpeed > targetSpeed + kSpeedOffset) {
        const float lerped = engine::Lerp(currentHorizontalSpeed, targetSpeed * inputMagnitude, factor);
        // Rounded to three decimals to drop tiny fluctuations.
        _speed = static_cast<float>(std::nearbyint(static_cast<double>(lerped) * 1000.0) / 1000.0);
    } else {
        _speed = targetSpeed;
    }

    _animationBlend = engine::Lerp(_animationBlend, targetSpeed, factor);
    // Interpolation toward zero never quite arrives, so a small remainder is cut off to let the
    // animator reach a true standstill.
    if (_animationBlend < 0.01f) _animationBlend = 0.0f;

    // The stick's vertical axis becomes forward movement on the ground plane.
    engine::Vec3 direction{move.x, 0.0f, move.y};
    const float length = direction.Length();
    direction = length > 1e-5f ? direction * (1.0f / length) : engine::Vec3{};

    // Without input both the facing and _targetRotation are kept, so a character slowing down
    // continues along its last heading.
    if (hasMove) {
        const engine::SceneObject* camera = _mainCamera.Get();
        const float cameraYaw = camera ? camera->transform().Rotation().Yaw() : 0.0f;
        // Taking x first measures the angle from the forward axis: stick right gives 90, and a
        // camera yaw of 30 makes it 120. With no camera the stick follows the world axes.
        _targetRotation = std::atan2(direction.x, direction.z) * engine::kRad2Deg + cameraYaw;
        const float yaw = transform()->Rotation().Yaw();
        const float smoothed = SmoothDampAngle(yaw, _targetRotation, _rotationVelocity, RotationSmoothTime, dt);
        transform()->SetRotation(engine::Quat::Euler(0.0f, smoothed, 0.0f));
    }

    // Movement follows the requested heading at once, while the visible body catches up through
    // the smoothing above.
    const engine::Vec3 targetDirection = engine::Quat::Euler(0.0f, _targetRotation, 0.0f) * engine::Vec3::Forward();
    // Horizontal and vertical displacement go in a single call, both multiplied by the frame time
    // because Move takes a distance and not a velocity.
    if (mover) mover->Move(targetDirection * (_speed * dt) + engine::Vec3{0.0f, _verticalVelocity * dt, 0.0f});

    if (engine::Animator* a = _animator.Get()) {
        a->SetFloat(speedParameter.On(_animator, *a), _animationBlend);
        a->SetFloat(motionSpeedParameter.On(_animator, *a), inputMagnitude);
    }
}

// Update stops running once disabled, so gravity, ground checks and movement pause until
// SingleJoystick enables the controller on the next touch.
void ThirdPersonController::DisableThis() { SetEnabled(false); }
