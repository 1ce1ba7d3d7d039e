// Per-world values for game code. State that a component keeps in a static field (its
// `instance` handle, a run flag) lives in the current world instead: a new world (a relaunch,
// a test) starts from the declared initial value, and nothing carries over between worlds.
#pragma once
#include <memory>
#include <utility>

#include "engine/Handle.h"

namespace engine {

namespace detail {
/// The current world's value under `key`, made by `make(initial)` on first use; null outside
/// any world. Valid while that world lives.
void* CurrentWorldLocal(const void* key, std::shared_ptr<void> (*make)(const void* initial), const void* initial);

template <class T>
std::shared_ptr<void> MakeLocal(const void* initial) {
    return std::make_shared<T>(*static_cast<const T*>(initial));
}
}  // namespace detail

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
        if (void* slot = detail::CurrentWorldLocal(this, &detail::MakeLocal<T>, &initial)) return *static_cast<T*>(slot);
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
        Handle<T>* slot = Slot();
        return slot ? slot->Get() : nullptr;
    }
    WorldInstance& operator=(T* target) {
        if (Handle<T>* slot = Slot()) *slot = target;
        return *this;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    Handle<T>* Slot() const {
        static const Handle<T> none;
        return static_cast<Handle<T>*>(detail::CurrentWorldLocal(this, &detail::MakeLocal<Handle<T>>, &none));
    }
};

}  // namespace engine
