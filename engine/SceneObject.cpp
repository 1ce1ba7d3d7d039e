/*
 * Keeps an object's active state in step with its own flag, its parent and its template status,
 * and calls the World only when the effective state flips. Attach brings a new component into the
 * same scheme.
 */
#include "engine/SceneObject.h"

#include "engine/World.h"

namespace engine {

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}
SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool value) {
    if (selfActive == value) return;
    selfActive = value;
    // Only the flag is stored here; OnParentChanged reads it if the object is later moved out of
    // its template.
    if (isTemplate || destroyPending) return;
    Transform* p = xform.Parent();
    bool parentActive = p == nullptr || p->gameObject()->hierarchyActive;
    // Under an inactive parent, switching the flag on leaves the effective state false, so nothing
    // is activated yet.
    bool nowActive = parentActive && value;
    if (nowActive == hierarchyActive) return;
    if (nowActive) World::Current().Activate(this);
    else World::Current().Deactivate(this);
}

void SceneObject::OnParentChanged() {
    if (destroyPending) return;
    Transform* p = xform.Parent();
    bool templ = p != nullptr && p->gameObject()->isTemplate;
    if (templ != isTemplate) {
        // Moving into or out of a template: the whole subtree follows.
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->isTemplate = templ;
            for (Transform* c : o->xform.Children()) stack.push_back(c->gameObject());
        }
    }
    bool parentActive = p == nullptr || p->gameObject()->hierarchyActive;
    // Must follow the template update above, since an object that has just joined a template
    // counts as inactive.
    bool nowActive = !isTemplate && parentActive && selfActive;
    if (nowActive == hierarchyActive) return;
    if (nowActive) World::Current().Activate(this);
    else World::Current().Deactivate(this);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> component) {
    Behaviour* b = component.get();
    b->owner = this;
    components.push_back(std::move(component));
    World& w = World::Current();
    w.RefreshCalls(b);  // not started yet, so only its active-and-enabled state
    ++w.hierarchyVersion;
    w.Enlist(b);
    if (hierarchyActive && !inBuildBatch && !destroyPending) {
        // Set before the call, so code reached from Awake already sees the component as awoken.
        b->awoken = true;
        b->Awake();
        w.EnableComponent(b);
    }
}

}  // namespace engine
