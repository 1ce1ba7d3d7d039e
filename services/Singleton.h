// The generic base through which the game reaches its one advertising manager and its splash
// component. GetInstance never creates an object; callers that may run without one test it.
#pragma once
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"

template <class T>
class Singleton : public engine::Behaviour {
public:
    /// The T of the loaded scenes, or null (frame loop only). A missing instance is searched
    /// for; a cached one is checked against a search, and a second copy that the search finds
    /// instead is destroyed (the component). The cache belongs to the world, and a search is
    /// skipped while nothing it could see has changed since the last one: same answer, no scan.
    static T* GetInstance() {
        engine::World* world = engine::World::TryCurrent();
        if (world == nullptr) return nullptr;
        Cache& cache = cached.Value();
        if (cache.searchedAt == world->HierarchyVersion()) return cache.instance.Get();
        cache.searchedAt = world->HierarchyVersion();
        if (!cache.instance) {
            cache.instance = world->FindFirst<T>();
        } else if (T* found = world->FindFirst<T>(); found != nullptr && found != cache.instance.Get()) {
            world->Destroy(static_cast<engine::Behaviour*>(found));  // changes the version: the next call searches again
        }
        return cache.instance.Get();
    }

private:
    struct Cache {
        engine::Handle<T> instance;
        uint64_t searchedAt = 0;  // hierarchy version of the last search; 0: never
    };
    inline static engine::WorldLocal<Cache> cached;
};
