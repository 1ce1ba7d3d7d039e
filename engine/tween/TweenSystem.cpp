/*
 * Runs timed changes of object transforms and of floats reached through callbacks. Add checks a
 * record and queues it; AdvanceTweens counts down its delay, calls Begin to capture the start
 * value, then Apply on each pass and Finish at the end. Time is kept in integer ticks. Callbacks
 * may kill or add tweens in mid-pass, so killing only marks an entry dead, and AdvanceTweens
 * erases dead entries once the outermost pass is over.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

constexpr const char* kTag = "tween";

// Bad lengths come from data; they are logged and read as 0.
float SanitizeSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning(kTag, std::string("invalid ") + what + " " + std::to_string(seconds) + ", using 0");
    return 0.0f;
}

bool IsTransformProperty(TweenProperty p) { return p != TweenProperty::Float; }

SceneObject* TargetObject(const TweenRecord& r) {
    // The cast checks nothing, so objectId must belong to a SceneObject; an id that is no longer
    // registered gives null.
    return static_cast<SceneObject*>(registry::Lookup(r.objectId));
}

}  // namespace

TweenId TweenSystem::Add(TweenRecord record) {
    if (IsTransformProperty(record.property)) {
        assert(TargetObject(record) != nullptr && "tween target is not a live scene object");
        if (TargetObject(record) == nullptr) return {};
        // A transform tween is owned by its target, replacing any owner the caller set, so it ends
        // with that object.
        record.ownerId = record.objectId;
    } else {
        assert(record.set && "float tween needs a setter");
        if (!record.set) return {};
        if (record.ownerId != 0 && registry::Lookup(record.ownerId) == nullptr) return {};
    }
    Tween t;
    t.id = nextId++;
    t.delayLeft = Clock::ToTicks(SanitizeSeconds(record.delay, "delay"));
    t.duration = Clock::ToTicks(SanitizeSeconds(record.duration, "duration"));
    if (record.loops == 0) record.loops = 1;
    if (record.numJumps < 0) {
        Log::Warning(kTag, "negative jump count, using 0");
        record.numJumps = 0;
    }
    t.r = std::move(record);
    tweens.push_back(std::move(t));
    return TweenId{tweens.back().id};
}

TweenSystem::Tween* TweenSystem::Find(uint64_t id) {
    return const_cast<Tween*>(static_cast<const TweenSystem*>(this)->Find(id));
}

const TweenSystem::Tween* TweenSystem::Find(uint64_t id) const {
    // Entries stay in creation order, so ids are ascending.
    auto it = std::lower_bound(tweens.begin(), tweens.end(), id,
                               [](const Tween& t, uint64_t value) { return t.id < value; });
    return (it != tweens.end() && it->id == id) ? &*it : nullptr;
}

bool TweenSystem::HasLiveOwner(const Tween& t) {
    return t.r.ownerId == 0 || registry::Lookup(t.r.ownerId) != nullptr;
}

void TweenSystem::Begin(Tween& t) {
    // Set before the getter runs, so a completing Kill from inside the getter does not call Begin
    // again.
    t.started = true;
    if (t.r.property == TweenProperty::Float) {
        t.fromValue = t.r.hasFromValue ? t.r.fromValue : (t.r.get ? t.r.get() : 0.0f);
        return;
    }
    SceneObject* object = TargetObject(t.r);
    if (object == nullptr) return;
    Transform& xf = object->transform();
    switch (t.r.property) {
        case TweenProperty::LocalPosition: t.from = xf.localPosition; break;
        case TweenProperty::Scale: t.from = xf.localScale; break;
        case TweenProperty::Rotation: t.fromRotation = xf.Rotation(); break;
        // Position and Jump both start from the world position. It is read after the delay, so
        // movement during the wait is respected.
        default: t.from = xf.Position(); break;
    }
}

void TweenSystem::Apply(Tween& t, bool atEnd) {
    // Linear progress within the current loop, already turned round on the way back of a yoyo.
    float local = 1.0f;
    if (atEnd || t.duration == 0) {
        // The end needs its own case because elapsed % duration is 0 there, which would show the
        // start. A yoyo of 2 loops ends back at the start, one of 3 at the target; an endless
        // tween completes at the target.
        int lastLoop = t.r.loops < 0 ? 0 : t.r.loops - 1;
        local = (t.r.yoyo && lastLoop % 2 == 1) ? 0.0f : 1.0f;
    } else {
        int64_t loop = t.elapsed / t.duration;
        local = static_cast<float>(static_cast<double>(t.elapsed % t.duration) / static_cast<double>(t.duration));
        // With a duration of 100 ticks, 130 elapsed is loop 1 at 0.3, which a yoyo turns into 0.7.
        if (t.r.yoyo && loop % 2 == 1) local = 1.0f - local;
    }
    float e = EaseAt(t.r.ease, local);

    if (t.r.property == TweenProperty::Float) {
        t.r.set(Lerp(t.fromValue, t.r.toValue, e));
        return;
    }
    SceneObject* object = TargetObject(t.r);
    if (object == nullptr) return;
    Transform& xf = object->transform();
    switch (t.r.property) {
        case TweenProperty::Position: xf.SetPosition(Lerp(t.from, t.r.to, e)); break;
        case TweenProperty::LocalPosition: xf.localPosition = Lerp(t.from, t.r.to, e); break;
        case TweenProperty::Scale: xf.localScale = Lerp(t.from, t.r.to, e); break;
        case TweenProperty::Rotation: xf.SetRotation(Slerp(t.fromRotation, t.r.toRotation, e)); break;
        case TweenProperty::Jump: {
            // The ease shapes the travel; the hops keep even timing so the arc always shows.
            Vec3 p = Lerp(t.from, t.r.to, e);
            // Two jumps at local = 0.25 give sin(pi / 2), the full jumpPower. The ends are skipped
            // because a float sine of a multiple of pi leaves a small remainder.
            if (local > 0.0f && local < 1.0f)
                p.y += t.r.jumpPower * std::fabs(std::sin(kPi * static_cast<float>(t.r.numJumps) * local));
            xf.SetPosition(p);
            break;
        }
        case TweenProperty::Float: break;
    }
}

void TweenSystem::Finish(Tween& t) {
    // Marked dead before the callback, so killing this tween from inside it returns false and
    // completion cannot run twice. Moving the callback out keeps it independent of the entry while
    // it runs.
    t.dead = true;
    std::function<void()> done = std::move(t.r.onComplete);
    t.r.onComplete = nullptr;
    if (done) done();
}

void TweenSystem::AdvanceTweens(float dt) {
    const int64_t step = dt > 0.0f ? Clock::ToTicks(dt) : 0;
    ++passDepth;
    // Tweens added by callbacks during this pass begin in the next one.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens[i];
        if (t.dead) continue;
        if (!HasLiveOwner(t)) {
            t.dead = true;
            continue;
        }
        int64_t left = step;
        if (!t.started) {
            if (t.delayLeft > left) {
                t.delayLeft -= left;
                continue;
            }
            // Time beyond the delay counts at once: a 0.1 s delay and a 0.25 s step leave 0.15 s
            // of progress.
            left -= t.delayLeft;
            t.delayLeft = 0;
            Begin(t);
            // The getter called by Begin may have killed the tween or destroyed its owner.
            if (t.dead || !HasLiveOwner(t)) continue;
        }
        t.elapsed += left;
        // Negative loops run until killed, except that a zero duration finishes on its first pass.
        bool done = t.duration == 0 || (t.r.loops > 0 && t.elapsed >= t.duration * t.r.loops);
        Apply(t, done);
        if (done && !t.dead) Finish(t);
    }
    --passDepth;
    // A callback can start a nested pass, and erasing there would shift entries under the outer
    // loop's index.
    if (passDepth == 0) std::erase_if(tweens, [](const Tween& t) { return t.dead; });
}

bool TweenSystem::Kill(TweenId id, bool complete) {
    Tween* t = Find(id.value);
    if (t == nullptr || t->dead) return false;
    if (!HasLiveOwner(*t)) {
        // An orphaned tween counts as already gone, so neither its setter nor its callback runs.
        t->dead = true;
        return false;
    }
    if (!complete) {
        t->dead = true;
        return true;
    }
    // Completing a tween still in its delay needs a start value, since a yoyo may end on it.
    if (!t->started) Begin(*t);
    if (t->dead) return true;
    Apply(*t, true);
    if (!t->dead) Finish(*t);
    return true;
}

int TweenSystem::KillAll(const SceneObject* object, bool complete) {
    assert(object != nullptr);
    if (object == nullptr) return 0;
    const uint64_t objectId = object->Id();
    int killed = 0;
    // Fixed before the loop, so tweens added by completion callbacks are left running. The match
    // is on objectId, not ownerId.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i)
        if (!tweens[i].dead && tweens[i].r.objectId == objectId && Kill(TweenId{tweens[i].id}, complete)) ++killed;
    return killed;
}

bool TweenSystem::IsActive(TweenId id) const {
    // Dead entries stay in the list until a pass ends, so being found is not enough.
    const Tween* t = Find(id.value);
    return t != nullptr && !t->dead && HasLiveOwner(*t);
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens.begin(), tweens.end(), [](const Tween& t) { return !t.dead && HasLiveOwner(t); }));
}

}  // namespace engine
