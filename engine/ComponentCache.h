// A lookup by type kept for a per-frame path: the component GetComponent<T> found on an object,
// held by handle and reused while it is asked about the same object again.
#pragma once
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace engine {

template <class T>
class ComponentCache {
public:
    /// GetComponent<T>() of `object`, searched again only when it is asked about another object
    /// or found none last time. For components that stay as long as their object: one destroyed
    /// on its own is still returned until the end of its frame. Null for a null object or one
    /// being destroyed. The pointer is valid until the end of the frame.
    [[nodiscard]] T* Of(const SceneObject* object) {
        if (object == nullptr || object->IsDestroyPending()) return nullptr;
        T* found = last.Get();
        if (found == nullptr || found->gameObject() != object) {
            found = object->GetComponent<T>();
            last = found;
        }
        return found;
    }

private:
    Handle<T> last;
};

}  // namespace engine
