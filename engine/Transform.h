// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Local values are plain fields; world values are computed through the parents on demand.
#pragma once
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* ownerObject) : owner(ownerObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();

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

    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 world);
    [[nodiscard]] Quat Rotation() const;
    void SetRotation(Quat world);
    [[nodiscard]] Vec3 LossyScale() const;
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
    SceneObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};

}  // namespace engine
