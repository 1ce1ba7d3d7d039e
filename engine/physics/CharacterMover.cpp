#include "engine/physics/CharacterMover.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {

namespace {
// One Move covers at most this many sub-steps; the rest of a longer move is dropped.
constexpr int kMaxSubSteps = 4096;
// Push-out passes after each sub-step.
constexpr int kPasses = 4;
// Overlaps shallower than this (metres) do not block a step-up.
constexpr float kTolerance = 1e-4f;

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The capsule during one Move: its shape relative to the object's position, and the solids near
// its whole path (gathered once, since nothing else moves during the call).
struct Sweep {
    const std::vector<SolidNearby>* solids = nullptr;
    WorldShape shape;
    Vec3 offset;  // shape centre minus the object's position
    float groundCos = 0.7f;
    float stride = 0.25f;  // metres per sub-step

    [[nodiscard]] WorldShape At(Vec3 position) const {
        WorldShape s = shape;
        s.center = position + offset;
        return s;
    }

    [[nodiscard]] uint8_t Classify(Vec3 normal) const {
        if (normal.y >= groundCos) return CharacterMover::HitBelow;
        if (normal.y <= -groundCos) return CharacterMover::HitAbove;
        return CharacterMover::HitSides;
    }

    // Pushes `position` out of every solid it overlaps. Ground pushes straight up, so the
    // capsule does not creep down a walkable slope; blocked parts of `remaining` are removed.
    // `lowestNormalY` receives the least upward contact normal met.
    uint8_t Resolve(Vec3& position, Vec3* remaining, float* lowestNormalY = nullptr) const {
        uint8_t flags = CharacterMover::MovedFreely;
        for (int pass = 0; pass < kPasses; ++pass) {
            bool pushed = false;
            WorldShape s = At(position);
            Bounds b = s.ComputeBounds();
            for (const SolidNearby& solid : *solids) {
                if (!b.Intersects(solid.bounds)) continue;
                ShapeContact c = Separate(s, solid.shape);
                if (c.separation >= 0.0f) continue;
                uint8_t kind = Classify(c.normal);
                if (lowestNormalY != nullptr) *lowestNormalY = std::min(*lowestNormalY, c.normal.y);
                if (kind == CharacterMover::HitBelow) position.y += -c.separation / c.normal.y;
                else position += c.normal * -c.separation;
                flags |= kind;
                if (remaining != nullptr) {
                    float into = Dot(*remaining, c.normal);
                    if (into < 0.0f) *remaining -= c.normal * into;
                }
                s = At(position);
                b = s.ComputeBounds();
                pushed = true;
            }
            if (!pushed) break;
        }
        return flags;
    }

    [[nodiscard]] bool IsBlocked(Vec3 position) const {
        WorldShape s = At(position);
        Bounds b = s.ComputeBounds();
        for (const SolidNearby& solid : *solids)
            if (b.Intersects(solid.bounds) && Separate(s, solid.shape).separation < -kTolerance) return true;
        return false;
    }

    [[nodiscard]] bool HasGroundWithin(Vec3 position, float distance) const {
        WorldShape s = At(position - Vec3{0.0f, distance, 0.0f});
        Bounds b = s.ComputeBounds();
        for (const SolidNearby& solid : *solids) {
            if (!b.Intersects(solid.bounds)) continue;
            ShapeContact c = Separate(s, solid.shape);
            if (c.separation < 0.0f && c.normal.y >= groundCos) return true;
        }
        return false;
    }

    // Rise by `rise`, take the horizontal part of `step`, then settle back down. Landing on a
    // ledge's rounded edge counts: later moves ride up over it.
    bool TryStepUp(Vec3 before, Vec3 step, float rise, Vec3& result) const {
        Vec3 flat{step.x, 0.0f, step.z};
        if (flat.LengthSquared() < 1e-12f) return false;
        Vec3 p = before;
        for (float climbed = 0.0f; climbed < rise;) {
            float d = std::min(stride, rise - climbed);
            p.y += d;
            climbed += d;
            if (IsBlocked(p)) return false;
        }
        p += flat;
        if (IsBlocked(p)) return false;
        for (float dropped = 0.0f; dropped < rise;) {
            float d = std::min(stride, rise - dropped);
            p.y -= d;
            dropped += d;
            float lowestNormalY = 1.0f;
            if (Resolve(p, nullptr, &lowestNormalY) != CharacterMover::MovedFreely) {
                if (lowestNormalY < 0.05f) return false;
                result = p;
                return true;
            }
        }
        return false;
    }
};
}  // namespace

WorldShape CharacterMover::Shape() const {
    WorldShape s;
    PlaceShape(*transform(), s);
    return s;
}

Bounds CharacterMover::WorldBounds() const { return Shape().ComputeBounds(); }

uint8_t CharacterMover::Move(Vec3 delta) {
    if (!IsActiveAndEnabled()) {
        velocity = Vec3::Zero();
        lastFlags = MovedFreely;
        return MovedFreely;
    }
    if (!IsFinite(delta)) {
        Log::Warning("physics", "Move of '" + gameObject()->name + "' by a non-finite delta; ignored");
        return MovedFreely;
    }
    PhysicsSystem& physics = World::Current().System<PhysicsSystem>();
    Transform& t = *transform();
    Vec3 start = t.Position();

    Sweep sweep;
    sweep.shape = Shape();
    sweep.offset = sweep.shape.center - start;
    sweep.groundCos = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    sweep.stride = std::max(0.5f * sweep.shape.radius, 0.005f);
    Bounds here = sweep.shape.ComputeBounds();
    Bounds there{here.min + delta, here.max + delta};
    float reach = std::fabs(skinWidth) + std::fabs(stepOffset) + sweep.stride;
    sweep.solids = &physics.GatherSolids(here.Union(there).Expanded(reach), gameObject());

    Vec3 position = start;
    Vec3 remaining = delta;
    uint8_t flags = MovedFreely;
    int subSteps = 0;
    while (remaining.LengthSquared() > 1e-12f) {
        if (++subSteps > kMaxSubSteps) {
            Log::Warning("physics", "Move of '" + gameObject()->name + "' too long for one call; cut short");
            break;
        }
        float length = remaining.Length();
        Vec3 step = length > sweep.stride ? remaining * (sweep.stride / length) : remaining;
        remaining -= step;
        Vec3 before = position;
        Vec3 remainingBefore = remaining;
        position += step;
        uint8_t hit = sweep.Resolve(position, &remaining);
        Vec3 climbed;
        if ((hit & HitSides) != 0 && stepOffset > 0.0f && sweep.TryStepUp(before, step, stepOffset, climbed)) {
            position = climbed;
            remaining = remainingBefore;
            hit = static_cast<uint8_t>((hit & ~HitSides) | HitBelow);
        }
        flags |= hit;
    }

    t.SetPosition(position);
    physics.UpdateCollider(this);
    float dt = Time::deltaTime();
    velocity = dt > 0.0f ? (position - start) / dt : Vec3::Zero();
    isGrounded = (flags & HitBelow) != 0 ||
                 (delta.y <= 0.0f && sweep.HasGroundWithin(position, std::max(skinWidth, kTolerance)));
    lastFlags = flags;
    return flags;
}

}  // namespace engine
