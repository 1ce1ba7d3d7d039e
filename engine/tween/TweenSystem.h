// The tween scheduler of one world: advances every running tween by the scaled frame delta in the
// tween phase of the frame loop, in creation order, so of two tweens on one property the later
// created writes last. Game code starts tweens through the Tweens facade (engine/tween/Tweens.h).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/Math.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"

namespace engine {

/// Identifies a started tween; 0 is none. Ids are never reused within a world.
struct TweenId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

/// What a tween writes.
enum class TweenProperty : uint8_t { Position, LocalPosition, Scale, Rotation, Jump, Float };

/// One tween as the facade hands it to the system. Times are in game seconds.
struct TweenRecord {
    TweenProperty property = TweenProperty::Float;
    /// Liveness: the tween dies silently once this object or component is destroyed; 0 is none.
    uint64_t ownerId = 0;
    /// The scene object the tween belongs to for KillAll (the owner's object); 0 is none.
    uint64_t objectId = 0;
    Vec3 to;
    Quat toRotation;
    float toValue = 0.0f;
    bool hasFromValue = false;
    float fromValue = 0.0f;
    float jumpPower = 0.0f;
    int numJumps = 1;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    int loops = 1;  // below 0: forever; 0 is taken as 1
    bool yoyo = false;
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void()> onComplete;
};

class TweenSystem : public Subsystem {
public:
    /// Starts `record`. It counts the whole delta of every tween phase after this call (this
    /// frame's, when added before it). Returns none for a record without a live target.
    TweenId Add(TweenRecord record);
    /// Stops a tween; with `complete` its end value is applied and its completion call runs now.
    /// False if the tween had already ended.
    bool Kill(TweenId id, bool complete = false);
    /// Kills every tween belonging to `object` (its own and its components'); returns how many.
    int KillAll(const SceneObject* object, bool complete = false);
    /// True from Add until the tween completes, is killed or loses its target.
    [[nodiscard]] bool IsActive(TweenId id) const;
    /// Tweens that are still running or waiting for their delay.
    [[nodiscard]] int ActiveCount() const;

    /// Advances every tween by `dt` game seconds; tweens added meanwhile wait for the next pass.
    void AdvanceTweens(float dt) override;

private:
    struct Tween {
        TweenRecord r;
        uint64_t id = 0;
        int64_t delayLeft = 0;  // ticks
        int64_t duration = 0;   // ticks of one loop
        int64_t elapsed = 0;    // ticks since the delay ended
        Vec3 from;
        Quat fromRotation;
        float fromValue = 0.0f;
        bool started = false;
        bool dead = false;
    };

    Tween* Find(uint64_t id);
    const Tween* Find(uint64_t id) const;
    [[nodiscard]] static bool HasLiveOwner(const Tween& t);
    static void Begin(Tween& t);
    static void Apply(Tween& t, bool atEnd);
    static void Finish(Tween& t);

    // A deque keeps references valid while callbacks add tweens during a pass; dead entries
    // are erased only after the outermost pass.
    std::deque<Tween> tweens;
    uint64_t nextId = 1;
    int passDepth = 0;
};

}  // namespace engine
