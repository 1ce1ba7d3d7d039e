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

void DestinationSetter::Update() {
    Transform* t = Target();
    if (t == nullptr) return;
    PathFollower* f = follower.Get();
    if (f == nullptr) {
        // A disabled follower still takes the destination (it walks there once enabled), so
        // only a destroyed one is looked up again; an object without one looks every frame.
        f = GetComponent<PathFollower>();
        if (f == nullptr) return;
        follower = f;
    }
    f->destination = t->Position();
}

}  // namespace engine
