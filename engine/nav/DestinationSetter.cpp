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
    if (f == nullptr || !f->IsActiveAndEnabled()) {
        f = GetComponent<PathFollower>();
        follower = f;
    }
    if (f != nullptr) f->destination = t->Position();
}

}  // namespace engine
