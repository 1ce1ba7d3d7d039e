// The generic base through which the game reaches its one advertising manager and its splash
// component. GetInstance never creates an object; callers that may run without one test it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"

template <class T>
class Singleton : public engine::Behaviour {
public:
    Singleton() { Register(); }
    Singleton(const Singleton& other) : engine::Behaviour(other) { Register(); }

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
        // A search can only find a T that lives: with none, or only the cached one, its answer
        // is known without walking every object of the loaded scenes.
        const size_t live = LiveCount(cache);
        if (live == 0 || (live == 1 && cache.instance)) return cache.instance.Get();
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
        std::vector<engine::Handle<engine::Behaviour>> made;  // every T made in this world, templates too
    };
    void Register() { cached.Value().made.emplace_back(this); }
    static size_t LiveCount(Cache& cache) {
        std::erase_if(cache.made, [](const auto& h) { return !h; });
        return cache.made.size();
    }
    inline static engine::WorldLocal<Cache> cached;
};
