// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Local values read as plain fields; assigning one marks the world values of the transform and
// its subtree stale. World values are computed through the parents when first read after a change
// and kept until the next one, so a read gives the same bits as a walk up the parents would.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;
class Transform;

/// A local position, rotation or scale: reads as a `T`; assigning a whole value (or += / -= / *=)
/// tells its transform. Writing one coordinate alone (`.x = ...`) goes unseen, so assign whole values.
template <class T>
class LocalValue : public T {
public:
    LocalValue(Transform* ownerTransform, T initial) : T(initial), owner(ownerTransform) {}
    LocalValue(const LocalValue&) = delete;
    LocalValue& operator=(const T& value);
    LocalValue& operator=(const LocalValue& value) { return *this = static_cast<const T&>(value); }
    template <class U>
    LocalValue& operator+=(const U& by) { return *this = static_cast<const T&>(*this) + by; }
    template <class U>
    LocalValue& operator-=(const U& by) { return *this = static_cast<const T&>(*this) - by; }
    template <class U>
    LocalValue& operator*=(const U& by) { return *this = static_cast<const T&>(*this) * by; }

private:
    Transform* owner;
};

class Transform {
public:
    explicit Transform(SceneObject* ownerObject) : owner(ownerObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

private:
    // Laid out by use: what a read of a world value needs comes first, then the parent and the
    // local values a walk up the parents reads, so either mostly touches one cache line.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
    };
    // A current transform always has current parents, so a stale one has a stale subtree.
    mutable bool isWorldCurrent = false;
    // Every child is known stale (so is the whole subtree): marking this one moved need not
    // visit them. A child made current or added clears it.
    mutable bool areChildrenStale = false;
    uint32_t poseVersion = 0;
    mutable WorldPose pose;
    Transform* parent = nullptr;

public:
    LocalValue<Vec3> localPosition{this, Vec3::Zero()};
    LocalValue<Quat> localRotation{this, Quat::Identity()};
    LocalValue<Vec3> localScale{this, Vec3::One()};

    [[nodiscard]] SceneObject* gameObject() const { return owner; }
    [[nodiscard]] Transform* Parent() const { return parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept. Null makes it a root.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int ChildCount() const { return static_cast<int>(children.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children; }
    /// Direct child by name, or a path "a/b/c"; null if missing.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root();
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;
    [[nodiscard]] int SiblingIndex() const;

    /// World values; cached until this transform or a parent changes.
    [[nodiscard]] Vec3 Position() const { return Pose().position; }
    void SetPosition(Vec3 world);
    [[nodiscard]] Quat Rotation() const { return Pose().rotation; }
    void SetRotation(Quat world);
    [[nodiscard]] Vec3 LossyScale() const { return Pose().scale; }
    /// Changes whenever the world pose may have changed (a local value of this transform or of a
    /// parent assigned, or a new parent); equal values mean the world values are as they were.
    [[nodiscard]] uint32_t PoseVersion() const {
        static_cast<void>(Pose());
        return poseVersion;
    }
    /// Euler angles are not kept; these set the rotation from yaw/pitch/roll in degrees.
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees.x, degrees.y, degrees.z)); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees.x, degrees.y, degrees.z); }

    [[nodiscard]] Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    [[nodiscard]] Vec3 Right() const { return Rotation() * Vec3::Right(); }
    [[nodiscard]] Vec3 Up() const { return Rotation() * Vec3::Up(); }
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    /// Turns +z toward `target` (world position).
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { localRotation = localRotation * Quat::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z); }

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend class LocalValue;
    [[nodiscard]] const WorldPose& Pose() const {
        if (!isWorldCurrent) UpdateWorld();
        return pose;
    }
    void UpdateWorld() const;
    /// Marks the world values of this transform and its subtree stale.
    void MarkMoved() {
        if (isWorldCurrent) MarkSubtreeMoved();
    }
    void MarkSubtreeMoved();

    SceneObject* owner;
    std::vector<Transform*> children;
};

template <class T>
LocalValue<T>& LocalValue<T>::operator=(const T& value) {
    static_cast<T&>(*this) = value;
    owner->MarkMoved();
    return *this;
}

// Inline: every walker sets its position and rotation every frame, and its world values and
// collider shape walk up the parents.
inline Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent)
        p = t->localRotation * Scale(t->localScale, p) + t->localPosition;
    return p;
}

inline Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent == nullptr ? world : parent->InverseTransformPoint(world);
    Vec3 unrotated = localRotation.Inverse() * (p - localPosition);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y),
            safeDiv(unrotated.z, localScale.z)};
}

inline void Transform::SetPosition(Vec3 world) {
    localPosition = parent == nullptr ? world : parent->InverseTransformPoint(world);
}

inline void Transform::SetRotation(Quat world) {
    localRotation = parent == nullptr ? world : parent->Rotation().Inverse() * world;
}

}  // namespace engine
