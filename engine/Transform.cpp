/*
 * Maintains the parent and child links and computes world poses on demand. A change marks the
 * transform and its descendants stale; the next read reaches UpdateWorld, which brings the parents
 * up to date first. That order keeps a current transform under current parents, which the early
 * exits in marking rely on.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at != nullptr) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children) {
            if (c->owner->name == part) {
                next = c;
                break;
            }
        }
        // The first child with a matching name is taken without backtracking: for "a/b" with two
        // children named "a", only the first is searched for "b". An empty path never leaves this
        // transform and gives null.
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent != nullptr) t = t->parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent)
        if (t == ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (parent == nullptr) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::UpdateWorld() const {
    // The same operations, in the same order, as a walk up the parents, so the bits agree.
    if (parent == nullptr) {
        pose = {localPosition, localRotation, localScale};
    } else {
        const WorldPose& up = parent->Pose();
        pose.position = parent->TransformPoint(localPosition);
        pose.rotation = up.rotation * localRotation;
        pose.scale = Scale(up.scale, localScale);
        // This child becomes current, so the parent's next move must visit its children again;
        // with the flag left set, this pose would be missed.
        parent->areChildrenStale = false;
    }
    isWorldCurrent = true;
}

void Transform::MarkSubtreeMoved() {
    isWorldCurrent = false;
    ++poseVersion;
    if (areChildrenStale) return;
    for (Transform* c : children) c->MarkMoved();
    areChildrenStale = true;
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.LengthSquared() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent != nullptr && newParent->IsChildOf(this)) return;  // would make a cycle
    // Read before relinking, while the old parent still applies. The read also makes this
    // transform current, so MarkMoved below does not return early.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent != nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    if (parent != nullptr) {
        parent->children.push_back(this);
        parent->areChildrenStale = false;
    }
    MarkMoved();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent == nullptr ? Vec3::One() : parent->LossyScale();
        // World scale 2 under a parent scale of 4 gives local 0.5; a zero parent scale keeps the
        // world value instead of dividing.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    owner->OnParentChanged();
}

}  // namespace engine
