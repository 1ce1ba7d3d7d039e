// The generic base through which the game reaches its one advertising manager and its splash
// component. GetInstance never creates an object; callers that may run without one test it.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/World.h"

template <class T>
class Singleton : public engine::Behaviour {
public:
    /// The T of the loaded scenes, or null. Searches the scenes on every call (frame loop only);
    /// a second copy that a search finds instead of the cached one is destroyed (the component).
    static T* GetInstance() {
        engine::World* world = engine::World::TryCurrent();
        if (world == nullptr) return nullptr;
        if (!instance) {
            instance = world->FindFirst<T>();
        } else if (T* found = world->FindFirst<T>(); found != nullptr && found != instance.Get()) {
            world->Destroy(static_cast<engine::Behaviour*>(world->FindFirst<T>()));
        }
        return instance.Get();
    }

private:
    inline static engine::Handle<T> instance;
};
