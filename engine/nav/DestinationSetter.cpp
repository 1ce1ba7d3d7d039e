#include "engine/nav/DestinationSetter.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/nav/PathFollower.h"

namespace engine {

void DestinationSetter::SetTarget(Transform* t) { target = t != nullptr ? t->gameObject() : nullptr; }

Transform* DestinationSetter::Target() const {
    SceneObject* o = target.Get();
    return o != nullptr ? &o->transform() : nullptr;
}

PathFollower* DestinationSetter::FindFollower() {
    PathFollower* f = GetComponent<PathFollower>();
    if (f != nullptr) follower = f;
    return f;
}

void DestinationSetter::Update() {
    const Transform* t = Target();
    if (t == nullptr) return;
    const Vec3 at = t->Position();
    // A disabled follower still takes the destination (it walks there once enabled), so only a
    // destroyed one is looked up again; an object without one looks every frame.
    PathFollower* f = follower.Get();
    if (f == nullptr) f = FindFollower();
    if (f != nullptr) f->destination = at;
}

}  // namespace engine
