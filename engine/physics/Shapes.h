// Exact tests between world shapes: signed separation with a push-out normal, ray casts and
// segment helpers. Boxes are oriented; spheres and capsules are a segment swept by a radius.
// Every function is pure, so the same inputs always give the same answer.
#pragma once
#include <optional>

#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

struct ShapeContact {
    Vec3 normal = Vec3::Up();  // unit; moving the first shape along it separates the two
    Vec3 point;                // where they touch or come closest (approximate), world space
    float separation = 0.0f;   // metres; negative while they overlap (minus the push-out depth)
};

struct ShapeRayHit {
    float distance = 0.0f;  // metres along the unit direction
    Vec3 normal;            // unit surface normal at the hit
};

/// Signed separation of `a` from `b`; the normal points from `b` toward `a`.
[[nodiscard]] ShapeContact Separate(const WorldShape& a, const WorldShape& b);
/// True when the shapes touch or overlap.
[[nodiscard]] bool Overlaps(const WorldShape& a, const WorldShape& b);
/// First surface of `shape` along a ray with unit `direction`, within `maxDistance` metres.
/// A ray that starts inside the shape misses it.
[[nodiscard]] std::optional<ShapeRayHit> CastRay(const WorldShape& shape, Vec3 origin, Vec3 direction,
                                                 float maxDistance);
/// Closest points of segments [p0, p1] and [q0, q1]: fills the parameters s (on p) and t (on q).
void ClosestSegmentParameters(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1, float& s, float& t);
/// The point of segment [a, b] closest to `point`.
[[nodiscard]] Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 point);

}  // namespace engine
