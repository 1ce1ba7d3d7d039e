// A scene object: name, tag, layer, active flags, a transform and its components.
// The world owns objects; objects own their components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    [[nodiscard]] Transform& transform() { return xform; }
    [[nodiscard]] const Transform& transform() const { return xform; }
    [[nodiscard]] bool activeSelf() const { return selfActive; }
    [[nodiscard]] bool activeInHierarchy() const { return hierarchyActive; }
    /// Shows or hides the object; enabled / disabled calls run synchronously over the subtree.
    void SetActive(bool value);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
    [[nodiscard]] bool IsTemplate() const { return isTemplate; }
    [[nodiscard]] bool IsDestroyPending() const { return destroyPending; }
    [[nodiscard]] int SceneIndex() const { return sceneIndex; }

    /// Adds a component; on an active object outside a scene build its Awake / OnEnable run now.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        owned->phases = detail::PhasesOf<T>();
        owned->cloner = [](const Behaviour& b) -> std::unique_ptr<Behaviour> {
            return std::make_unique<T>(static_cast<const T&>(b));
        };
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyPending) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyPending) out.push_back(t);
        return out;
    }
    /// This object first, then its children depth-first; hidden ones only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : xform.Children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const Transform* t = &xform; t != nullptr; t = t->Parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components; }

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    void Attach(std::unique_ptr<Behaviour> component);
    void OnParentChanged();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !hierarchyActive) return;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyPending) out.push_back(t);
        for (Transform* c : xform.Children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform xform{this};
    std::vector<std::unique_ptr<Behaviour>> components;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool isTemplate = false;
    bool keepAcrossLoads = false;
    bool destroyPending = false;
    bool inBuildBatch = false;  // created during a scene build or instantiate; lifecycle deferred
    int sceneIndex = -1;
    uint64_t creationOrder = 0;
    size_t worldSlot = 0;  // index in the world's object list, kept by the world
    size_t hostedSequences = 0;  // unfinished sequences hosted on its components, kept by the world
};

inline Transform* Behaviour::transform() const { return owner ? &owner->transform() : nullptr; }

template <class T>
T* Behaviour::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}

}  // namespace engine
