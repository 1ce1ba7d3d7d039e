/*
 * Builds each collider's world shape from its local sizes and its object's transform, afresh on
 * every call. Bounds and closest points are both worked out from that shape, so a changed size or
 * transform shows at the next call. Enabling and disabling add and remove the collider in the
 * current world's physics system.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
Vec3 AbsScale(const Transform& t) {
    Vec3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// A segment swept by a radius, along `axis`, from a height and radius already scaled.
WorldShape Core(Vec3 worldCenter, Vec3 axis, float scaledRadius, float scaledHeight) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = worldCenter;
    s.axis = axis.Normalized();
    // A zero axis would collapse the segment to a point, so world up replaces it.
    if (s.axis.LengthSquared() == 0.0f) s.axis = Vec3::Up();
    s.radius = scaledRadius;
    // The height includes both caps: height 2 and radius 0.5 leave 0.5. A height under twice the
    // radius leaves 0, a sphere.
    s.halfSegment = std::max(0.0f, scaledHeight * 0.5f - scaledRadius);
    return s;
}
}  // namespace

Bounds Collider::WorldBounds() const { return Shape().ComputeBounds(); }

Vec3 Collider::ClosestPoint(Vec3 position) const { return Shape().ClosestPoint(position); }

bool Collider::IsInLayerMask(uint32_t layerMask) const {
    int layer = gameObject() ? gameObject()->layer : 0;
    uint32_t bit = LayerBit(layer);
    // A layer that has no bit is tested as layer 0.
    return (layerMask & (bit != 0 ? bit : LayerBit(0))) != 0;
}

void Collider::OnEnable() { World::Current().System<PhysicsSystem>().AddCollider(this); }

void Collider::OnDisable() { World::Current().System<PhysicsSystem>().RemoveCollider(this); }

WorldShape BoxCollider::Shape() const {
    const Transform& t = *transform();
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = t.TransformPoint(center);
    s.SetRotation(t.Rotation());
    Vec3 scaled = Scale(size, AbsScale(t));
    // The scale is already absolute, so this handles negative sizes: -2 at scale 3 gives 3.
    s.halfExtents = Vec3{std::fabs(scaled.x), std::fabs(scaled.y), std::fabs(scaled.z)} * 0.5f;
    return s;
}

Bounds BoxCollider::WorldBounds() const { return Shape().ComputeBounds(); }

WorldShape SphereCollider::Shape() const {
    const Transform& t = *transform();
    Vec3 k = AbsScale(t);
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = t.TransformPoint(center);
    // The largest scale wins: radius 0.5 at scale (1, 2, 3) becomes 1.5.
    s.radius = std::fabs(radius) * std::max({k.x, k.y, k.z});
    return s;
}

Bounds SphereCollider::WorldBounds() const { return Shape().ComputeBounds(); }

WorldShape CapsuleCollider::Shape() const {
    const Transform& t = *transform();
    Vec3 k = AbsScale(t);
    // Scale (2, 3, 1) with the default sizes gives radius 1, height 6 and half segment 2.
    return Core(t.TransformPoint(center), t.Rotation() * Vec3::Up(), std::fabs(radius) * std::max(k.x, k.z),
                std::fabs(height) * k.y);
}

Bounds CapsuleCollider::WorldBounds() const { return Shape().ComputeBounds(); }

}  // namespace engine
