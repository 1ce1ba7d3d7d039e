// Steers the PathFollower on the same object toward a target object: every Update, while this
// component is enabled and the target lives, the follower's destination is the target's position.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"

namespace engine {

class PathFollower;
class SceneObject;
class Transform;

class DestinationSetter : public Behaviour {
public:
    Handle<SceneObject> target;  // none: the follower's destination is left alone

    /// Follows `t`'s object; null clears the target.
    void SetTarget(Transform* t);
    /// The target's transform, or null when there is none or it was destroyed.
    [[nodiscard]] Transform* Target() const;

    void Update() override;

private:
    /// Looks the sibling follower up and keeps it; null when the object has none. Cold, so it
    /// stays out of Update and the every-frame path saves no registers for the search.
    [[gnu::cold]] PathFollower* FindFollower();

    // The sibling follower, looked up again only when it is gone.
    Handle<PathFollower> follower;
};

}  // namespace engine
