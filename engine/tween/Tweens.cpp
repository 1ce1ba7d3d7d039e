/*
 * Turns the facade's option structs into TweenRecords and hands them to the TweenSystem of the
 * current world, which does the running. Calls on a Transform are first reduced to its scene
 * object; vector, rotation and jump tweens then share one path, where Common copies the timing
 * fields, the starter adds its end value, and StartOn checks the target and stamps the object id.
 * Float tweens reach the system directly, since they work through a getter and setter and may have
 * no owner. Nothing is stored here, and ids are numbered per world, so an id is meaningful only
 * while the world that issued it is current.
 */
#include "engine/tween/Tweens.h"

#include <cassert>

#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace {

// Looked up on each call instead of cached, so a call reaches whichever world is current at that
// moment.
TweenSystem& System() { return World::Current().System<TweenSystem>(); }

// A template because the option structs share field names but no base class. The end value differs
// in type between them, so the caller fills it in afterwards.
template <class Options>
TweenRecord Common(TweenProperty property, const Options& opts) {
    TweenRecord r;
    r.property = property;
    r.duration = opts.duration;
    r.delay = opts.delay;
    r.ease = opts.ease;
    r.loops = opts.loops;
    r.yoyo = opts.yoyo;
    r.onComplete = opts.onComplete;
    return r;
}

// A null target stops at the assert in debug builds; with asserts compiled out it yields the none
// id and nothing is started.
TweenId StartOn(const SceneObject* target, TweenRecord r) {
    assert(target != nullptr && "tween target is null");
    if (target == nullptr) return {};
    r.objectId = target->Id();
    return System().Add(std::move(r));
}

// Passes null through, which leaves the null check for both kinds of target to StartOn.
const SceneObject* ObjectOf(const Transform* target) { return target ? target->gameObject() : nullptr; }

// Also serves Scale: ScaleOptions and MoveOptions are the same TweenOptions<Vec3>, so `property`
// alone decides what gets written.
TweenId StartVector(const SceneObject* target, TweenProperty property, const MoveOptions& opts) {
    TweenRecord r = Common(property, opts);
    r.to = opts.to;
    return StartOn(target, std::move(r));
}

TweenId StartRotate(const SceneObject* target, const RotateOptions& opts) {
    TweenRecord r = Common(TweenProperty::Rotation, opts);
    r.toRotation = opts.to;
    return StartOn(target, std::move(r));
}

TweenId StartJump(const SceneObject* target, const JumpOptions& opts) {
    TweenRecord r = Common(TweenProperty::Jump, opts);
    r.to = opts.to;
    r.jumpPower = opts.jumpPower;
    r.numJumps = opts.numJumps;
    return StartOn(target, std::move(r));
}

}  // namespace

namespace Tweens {

TweenId Move(Transform* target, MoveOptions opts) { return StartVector(ObjectOf(target), TweenProperty::Position, opts); }
TweenId Move(SceneObject* target, MoveOptions opts) { return StartVector(target, TweenProperty::Position, opts); }
TweenId MoveLocal(Transform* target, MoveOptions opts) {
    return StartVector(ObjectOf(target), TweenProperty::LocalPosition, opts);
}
TweenId MoveLocal(SceneObject* target, MoveOptions opts) {
    return StartVector(target, TweenProperty::LocalPosition, opts);
}
TweenId Scale(Transform* target, ScaleOptions opts) { return StartVector(ObjectOf(target), TweenProperty::Scale, opts); }
TweenId Scale(SceneObject* target, ScaleOptions opts) { return StartVector(target, TweenProperty::Scale, opts); }
TweenId Rotate(Transform* target, RotateOptions opts) { return StartRotate(ObjectOf(target), opts); }
TweenId Rotate(SceneObject* target, RotateOptions opts) { return StartRotate(target, opts); }
TweenId Jump(Transform* target, JumpOptions opts) { return StartJump(ObjectOf(target), opts); }
TweenId Jump(SceneObject* target, JumpOptions opts) { return StartJump(target, opts); }

TweenId Float(std::function<float()> get, std::function<void(float)> set, const Object* owner,
              FloatOptions opts) {
    TweenRecord r = Common(TweenProperty::Float, opts);
    // The flag keeps an explicit start of 0 apart from no start at all: both give fromValue 0, but
    // only the first sets hasFromValue.
    r.hasFromValue = opts.from.has_value();
    r.fromValue = opts.from.value_or(0.0f);
    r.toValue = opts.to;
    r.get = std::move(get);
    r.set = std::move(set);
    // A component with id 7 on object 3 gives ownerId 7 and objectId 3; a scene object with id 3
    // gives 3 for both. Without an owner both stay 0, so no object's life bounds the tween.
    if (owner != nullptr) {
        r.ownerId = owner->Id();
        // A component's tweens belong to its object for KillAll.
        if (const auto* component = dynamic_cast<const Behaviour*>(owner))
            r.objectId = component->gameObject() ? component->gameObject()->Id() : 0;
        else
            r.objectId = owner->Id();
    }
    return System().Add(std::move(r));
}

TweenId Float(float* value, const Object* owner, FloatOptions opts) {
    assert(value != nullptr && "float tween needs a value");
    if (value == nullptr) return {};
    // The lambdas copy the pointer, not the float, so the getter sees the value as it is when
    // called.
    return Float([value] { return *value; }, [value](float v) { *value = v; }, owner, std::move(opts));
}

TweenId Fade(std::function<float()> get, std::function<void(float)> set, const Object* owner,
             FloatOptions opts) {
    return Float(std::move(get), std::move(set), owner, std::move(opts));
}

bool Kill(TweenId id, bool complete) { return System().Kill(id, complete); }
int KillAll(const SceneObject* target, bool complete) { return System().KillAll(target, complete); }
// Works on the transform's object, so tweens started through the SceneObject overloads are ended
// too.
int KillAll(const Transform* target, bool complete) { return System().KillAll(ObjectOf(target), complete); }
bool IsActive(TweenId id) { return System().IsActive(id); }

}  // namespace Tweens
}  // namespace engine
