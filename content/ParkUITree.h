// Shared by the park UI's two halves: the widget tree built from the layout table (ParkUI.cpp)
// and the wiring of the park's references and button bindings onto it (ParkUIWiring.cpp).
// The wiring runs after the whole tree exists; lookups are by the layout table's names.
#pragma once
#include <algorithm>
#include <cassert>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "park/core/GameClasses.h"

namespace engine {
class AudioSource;
}

namespace content::parkui {

constexpr std::string_view kLogTag = "ParkUI";

/// The UI's objects by their layout-table name, created under `root` in table order.
class WidgetTree {
public:
    WidgetTree(engine::World& world, engine::SceneObject* uiRoot);

    /// The object every top-level widget hangs under.
    [[nodiscard]] engine::SceneObject* Root() const { return root; }
    /// The widget's object; asserts on a name the layout table does not hold, then null.
    [[nodiscard]] engine::SceneObject* Object(std::string_view name) const {
        auto it = objects.find(name);
        assert(it != objects.end() && "widget name missing from the layout table");
        return it == objects.end() ? nullptr : it->second;
    }
    /// The widget's component of type T; asserts when the widget is of another kind.
    template <class T>
    [[nodiscard]] T* Get(std::string_view name) const {
        engine::SceneObject* object = Object(name);
        T* component = object ? object->GetComponent<T>() : nullptr;
        assert(component && "widget of another kind");
        return component;
    }

private:
    engine::SceneObject* root;
    std::unordered_map<std::string_view, engine::SceneObject*> objects;
};

/// Components of the park build, hidden ones included: every subtree under the roots of the
/// active objects and of the park manager's own references, taken before the UI exists.
class SceneComponents {
public:
    SceneComponents(const engine::World& world, ParkManager& park);

    template <class T>
    [[nodiscard]] std::vector<T*> All() const {
        std::vector<T*> out;
        for (engine::SceneObject* root : roots)
            for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
        return out;
    }
    /// The first component of type T (in root order, then depth-first) for which `pred` holds.
    template <class T, class Pred>
    [[nodiscard]] T* First(Pred pred) const {
        for (T* t : All<T>())
            if (pred(*t)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] T* First() const {
        return First<T>([](const T&) { return true; });
    }

private:
    void AddRoot(engine::SceneObject* object);

    std::vector<engine::SceneObject*> roots;  // first-seen order, so lookups are deterministic
};

/// Fills the park's UI references and binds every button of `tree`.
void WireParkUI(engine::World& world, const WidgetTree& tree, const SceneComponents& scene, ParkManager& park,
                UIManager& ui, engine::AudioSource* popUpSound);

}  // namespace content::parkui
