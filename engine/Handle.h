// Liveness-checked references. Every scene object and component registers in one slot table;
// a handle holds {slot, generation} and reads as none once its target is destroyed, so a field
// or a list may outlive what it points at without dangling.
#pragma once
#include <cstdint>
#include <unordered_map>

namespace engine {

/// Base of everything a handle can point at (scene objects and components).
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }  // identity never copies
    virtual ~Object();

    /// Never 0 while the object lives.
    [[nodiscard]] uint64_t Id() const { return id; }

private:
    uint64_t id;
};

namespace registry {
namespace detail {
struct Slot {
    Object* target = nullptr;
    uint32_t generation = 1;
};
// The slot table as Handle.cpp keeps it, read inline by every handle: an id is {generation,
// index}, and slot 0 never holds a target, so id 0 reads as none.
inline const Slot* slotData = nullptr;
inline uint32_t slotCount = 0;
}  // namespace detail

/// The live object with this id, or null.
[[nodiscard]] inline Object* Lookup(uint64_t id) {
    const auto index = static_cast<uint32_t>(id & 0xffffffffu);
    if (index >= detail::slotCount) return nullptr;
    const detail::Slot& s = detail::slotData[index];
    return s.generation == static_cast<uint32_t>(id >> 32) ? s.target : nullptr;
}
/// Reserves an id for the next Object constructed on this thread (clones get ids before copying).
uint64_t Reserve();
void UseReservedIdForNextObject(uint64_t id);
/// While set, copying a handle maps ids found in `map` to their clone's ids.
void SetRemap(const std::unordered_map<uint64_t, uint64_t>* map);
uint64_t Remap(uint64_t id);
}  // namespace registry

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id(target ? static_cast<const Object*>(target)->Id() : 0) {}
    Handle(const Handle& other) : id(registry::Remap(other.id)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}
    Handle& operator=(const Handle& other) {
        id = registry::Remap(other.id);
        return *this;
    }
    Handle& operator=(T* target) { return *this = Handle(target); }

    /// The target, or null once it is destroyed. The pointer is valid until the end of the frame.
    [[nodiscard]] T* Get() const {
        if (id == 0) return nullptr;
        Object* o = registry::Lookup(id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    [[nodiscard]] uint64_t RawId() const { return id; }

private:
    uint64_t id = 0;
};

}  // namespace engine
