// A character mover: an upright capsule moved at once by Move(delta), sliding along solid
// colliders, climbing steps up to stepOffset and standing on ground. The mover is itself a solid
// capsule collider, so other movers and bodies meet it and trigger zones see it. Triggers and
// solids in the mover's own subtree never block it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {

class CharacterMover : public Collider {
public:
    /// Bits of Move's result: where the capsule was blocked during the move.
    enum MoveFlag : uint8_t { MovedFreely = 0, HitSides = 1, HitAbove = 2, HitBelow = 4 };

    float radius = 0.5f;       // metres, scaled by the larger of the object's x / z scale
    float height = 2.0f;       // metres, caps included, scaled by the object's y scale
    float stepOffset = 0.3f;   // metres: the tallest ledge climbed without a jump
    float skinWidth = 0.08f;   // metres: ground this close below still counts as stood on
    float slopeLimit = 45.0f;  // degrees: surfaces steeper than this count as sides

    /// Moves by `delta` metres now, in sub-steps no longer than half the radius so it never
    /// passes through a solid; returns MoveFlag bits. A disabled or hidden mover stays put.
    uint8_t Move(Vec3 delta);
    /// True when the last move was stopped from below (or ended on ground within skinWidth).
    [[nodiscard]] bool IsGrounded() const { return isGrounded; }
    /// Metres per second actually travelled during the last move (over that frame's delta time).
    [[nodiscard]] Vec3 Velocity() const { return velocity; }
    /// MoveFlag bits of the last move.
    [[nodiscard]] uint8_t LastMoveFlags() const { return lastFlags; }

    [[nodiscard]] Bounds WorldBounds() const override;
    [[nodiscard]] WorldShape Shape() const override;
    /// Writes the capsule fields of Shape() (kind, centre, axis, radius, half segment) into `s`,
    /// placed by `t`, which must be this mover's own transform; the box fields are left alone.
    void PlaceShape(const Transform& t, WorldShape& s) const;

private:
    bool isGrounded = false;
    Vec3 velocity;
    uint8_t lastFlags = MovedFreely;
};

// Inline: the physics refresh places every mover that moved.
inline void CharacterMover::PlaceShape(const Transform& t, WorldShape& s) const {
    const Vec3 k = t.LossyScale();
    const float horizontal = std::max(std::fabs(k.x), std::fabs(k.z));
    s.kind = ShapeKind::Capsule;
    s.center = t.TransformPoint(center);
    s.axis = Vec3::Up();
    s.radius = std::fabs(radius) * horizontal;
    s.halfSegment = std::max(0.0f, std::fabs(height) * std::fabs(k.y) * 0.5f - s.radius);
}

}  // namespace engine
