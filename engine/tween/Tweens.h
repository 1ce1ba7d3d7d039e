// Game-facing tween calls over the current world's TweenSystem. Each call captures the start
// value when its delay ends, eases toward `to` over `duration` game seconds, applies the end
// value exactly, then runs `onComplete` once. A tween dies silently with its target.
#pragma once
#include <functional>
#include <optional>

#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

/// Options of a move, scale or rotate tween; fill by designated initialisers.
template <class V>
struct TweenOptions {
    V to{};
    float duration = 1.0f;  // game seconds of one loop; 0 applies `to` at the first update
    float delay = 0.0f;     // game seconds before the start value is captured
    Ease ease = kDefaultEase;
    std::function<void()> onComplete = nullptr;
    int loops = 1;      // below 0: forever (never completes)
    bool yoyo = false;  // every second loop runs back to the start value
};

using MoveOptions = TweenOptions<Vec3>;
using ScaleOptions = TweenOptions<Vec3>;
using RotateOptions = TweenOptions<Quat>;

/// Options of a jump: travel to `to` with `numJumps` hops of `jumpPower` height on top.
struct JumpOptions {
    Vec3 to;
    float jumpPower = 1.0f;  // world units at the top of each hop
    int numJumps = 1;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    std::function<void()> onComplete = nullptr;
    int loops = 1;
    bool yoyo = false;
};

/// Options of a float tween; without `from` it starts from the getter's value.
struct FloatOptions {
    std::optional<float> from = std::nullopt;
    float to = 0.0f;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    std::function<void()> onComplete = nullptr;
    int loops = 1;
    bool yoyo = false;
};

namespace Tweens {

/// World position of `target` toward `opts.to`.
TweenId Move(Transform* target, MoveOptions opts);
TweenId Move(SceneObject* target, MoveOptions opts);
/// Local position of `target` toward `opts.to`.
TweenId MoveLocal(Transform* target, MoveOptions opts);
TweenId MoveLocal(SceneObject* target, MoveOptions opts);
/// Local scale of `target` toward `opts.to` (Vec3::One() * s for a uniform scale).
TweenId Scale(Transform* target, ScaleOptions opts);
TweenId Scale(SceneObject* target, ScaleOptions opts);
/// World rotation of `target` toward `opts.to`, the short way round; overshooting eases clamp.
TweenId Rotate(Transform* target, RotateOptions opts);
TweenId Rotate(SceneObject* target, RotateOptions opts);
/// Arc to the world position `opts.to`: the eased travel plus |sin| hops over the linear time.
TweenId Jump(Transform* target, JumpOptions opts);
TweenId Jump(SceneObject* target, JumpOptions opts);

/// Any float through a getter and a setter. `owner` (a scene object or a component, may be
/// null) bounds its life: the tween dies silently when the owner is destroyed.
TweenId Float(std::function<float()> get, std::function<void(float)> set, const Object* owner,
              FloatOptions opts);
/// A float the caller owns; `value` must outlive the tween or `owner`.
TweenId Float(float* value, const Object* owner, FloatOptions opts);
/// An alpha fade: a float tween from the current alpha unless `opts.from` is set. Values are
/// not clamped; the display decides what an alpha above 1 means.
TweenId Fade(std::function<float()> get, std::function<void(float)> set, const Object* owner,
             FloatOptions opts);

/// Stops a tween; with `complete` the end value is applied and onComplete runs at once.
/// False if it had already ended.
bool Kill(TweenId id, bool complete = false);
/// Kills every tween on `target` and on its components; returns how many.
int KillAll(const SceneObject* target, bool complete = false);
int KillAll(const Transform* target, bool complete = false);
/// True while the tween runs or waits for its delay.
bool IsActive(TweenId id);

}  // namespace Tweens
}  // namespace engine
