// Collider shapes. A collider is a trigger (reports enter / stay / exit) or solid (blocks
// bodies and character movers). Sizes may change at run time and count from the next step.
// A collider registers with the physics system while it is enabled on an active object.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class RigidBody;
class SceneObject;

/// Axis-aligned box in world space.
struct Bounds {
    Vec3 min;
    Vec3 max;
    [[nodiscard]] Vec3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vec3 Size() const { return max - min; }
    [[nodiscard]] bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    [[nodiscard]] bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// The same box grown by `margin` metres on every side.
    [[nodiscard]] Bounds Expanded(float margin) const {
        return {min - Vec3{margin, margin, margin}, max + Vec3{margin, margin, margin}};
    }
    /// The smallest box holding both.
    [[nodiscard]] Bounds Union(const Bounds& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
    }
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// A collider's shape placed in the world: an oriented box, or a segment swept by a radius
/// (a sphere is a segment of length 0).
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center;
    Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // boxes: unit local x, y, z
    Vec3 halfExtents;          // boxes, along `axes`
    Vec3 axis = Vec3::Up();    // capsules: unit direction from the lower to the upper cap
    float radius = 0.0f;       // spheres and capsules
    float halfSegment = 0.0f;  // capsules: half the distance between the cap centres

    /// Sets the box axes from a rotation (normalised first).
    void SetRotation(Quat rotation);
    /// Lower cap centre of a capsule (the centre of a sphere).
    [[nodiscard]] Vec3 SegmentStart() const { return center - axis * halfSegment; }
    /// Upper cap centre of a capsule (the centre of a sphere).
    [[nodiscard]] Vec3 SegmentEnd() const { return center + axis * halfSegment; }
    /// The world axis-aligned box around the shape.
    [[nodiscard]] Bounds ComputeBounds() const;
    /// ComputeBounds of a sphere or capsule.
    [[nodiscard]] Bounds CoreBounds() const;
    /// The point of the shape (surface or inside) closest to `point`; `point` itself when inside.
    [[nodiscard]] Vec3 ClosestPoint(Vec3 point) const;
};

// Inline: the physics refresh computes one for every collider that moved.
inline Bounds WorldShape::CoreBounds() const {
    const Vec3 r{radius, radius, radius};
    const Vec3 a = SegmentStart(), b = SegmentEnd();
    return {Vec3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - r,
            Vec3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + r};
}

inline Bounds WorldShape::ComputeBounds() const {
    if (kind != ShapeKind::Box) return CoreBounds();
    auto abs = [](Vec3 v) { return Vec3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    const Vec3 ext = abs(axes[0]) * halfExtents.x + abs(axes[1]) * halfExtents.y + abs(axes[2]) * halfExtents.z;
    return {center - ext, center + ext};
}

/// Information handed to OnCollisionEnter: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider; valid until the end of the frame
    SceneObject* gameObject = nullptr; // the other collider's object
    Vec3 point;                        // where the shapes touch (approximate), world space
    Vec3 normal;                       // unit, from the other collider toward the receiver
    RigidBody* rigidbody = nullptr;    // the body carrying the other collider, or null
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    Vec3 center;  // local offset from the object's origin

    /// World-space bounds of the shape as it stands now.
    [[nodiscard]] virtual Bounds WorldBounds() const;
    /// The shape placed by the object's world position, rotation and scale, as it stands now.
    /// Negative sizes count as their absolute value.
    [[nodiscard]] virtual WorldShape Shape() const = 0;
    /// The world point on or in this collider closest to `position` (metres).
    [[nodiscard]] Vec3 ClosestPoint(Vec3 position) const;
    /// True when the object's layer is one of the bits of `layerMask` (layers 0..31).
    [[nodiscard]] bool IsInLayerMask(uint32_t layerMask) const;

    /// Registers with the current world's physics system.
    void OnEnable() override;
    /// Leaves the physics system; the collider's contacts end without calls.
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    // The physics system's bookkeeping; a clone starts unregistered.
    struct Registration {
        int index = -1;        // slot in the system's collider list while registered
        uint32_t serial = 0;   // changes at every registration, so a re-enabled collider is new
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) { return *this; }
    };
    Registration registration;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();
    [[nodiscard]] Bounds WorldBounds() const override;
    [[nodiscard]] WorldShape Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    [[nodiscard]] Bounds WorldBounds() const override;
    [[nodiscard]] WorldShape Shape() const override;
};

/// Upright capsule (along the object's y axis).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    [[nodiscard]] Bounds WorldBounds() const override;
    [[nodiscard]] WorldShape Shape() const override;
};

}  // namespace engine
