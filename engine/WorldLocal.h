// Per-world values for game code. State that a component keeps in a static field (its
// `instance` handle, a run flag) lives in the current world instead: a new world (a relaunch,
// a test) starts from the declared initial value, and nothing carries over between worlds.
#pragma once
#include <utility>

#include "engine/Handle.h"
#include "engine/World.h"

namespace engine {

/// A value held once per world, declared as a static field with its initial value. Reads and
/// writes act on the current world's copy, created from the initial value on first use.
template <class T>
class WorldLocal {
public:
    WorldLocal(T start = T{}) : initial(std::move(start)) {}
    WorldLocal(const WorldLocal&) = delete;
    WorldLocal& operator=(const WorldLocal&) = delete;

    /// This world's value; valid while the world lives. Outside any world: a scratch copy of
    /// the initial value, refreshed on every call.
    [[nodiscard]] T& Value() const {
        if (World* world = World::TryCurrent()) return world->Local<T>(this, initial);
        scratch = initial;
        return scratch;
    }
    operator T&() const { return Value(); }
    WorldLocal& operator=(T next) {
        Value() = std::move(next);
        return *this;
    }
    T* operator->() const { return &Value(); }

private:
    T initial;
    inline static thread_local T scratch{};
};

/// A component's `instance`: a liveness-checked handle held once per world, so it reads as
/// none in a new world and once its target is destroyed.
template <class T>
class WorldInstance {
public:
    WorldInstance() = default;
    WorldInstance(const WorldInstance&) = delete;
    WorldInstance& operator=(const WorldInstance&) = delete;

    /// The component, or null. The pointer is valid until the end of the frame.
    [[nodiscard]] T* Get() const {
        World* world = World::TryCurrent();
        return world ? world->Local<Handle<T>>(this, Handle<T>()).Get() : nullptr;
    }
    WorldInstance& operator=(T* target) {
        if (World* world = World::TryCurrent()) world->Local<Handle<T>>(this, Handle<T>()) = target;
        return *this;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace engine
