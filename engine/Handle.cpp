/*
 * Issues the ids that handles store and keeps the slot table that resolves them. Constructing an
 * Object binds its address to a slot; destroying it clears the slot and queues the index for
 * reuse. The pending id and remap pointer are per thread.
 */
#include "engine/Handle.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
using registry::detail::Slot;

// Slot 0 is never used, so id 0 means none.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
thread_local uint64_t tNextId = 0;
thread_local const std::unordered_map<uint64_t, uint64_t>* tRemap = nullptr;

uint32_t IndexOf(uint64_t id) { return static_cast<uint32_t>(id & 0xffffffffu); }

uint64_t Allocate() {
    auto& slots = Slots();
    uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Lookups read the table through these, so they follow every growth.
        registry::detail::slotData = slots.data();
        registry::detail::slotCount = static_cast<uint32_t>(slots.size());
    }
    // The first id is 0x100000001; once that object dies, slot 1 next yields 0x200000001.
    return (static_cast<uint64_t>(slots[index].generation) << 32) | index;
}
}  // namespace

namespace registry {
// Looks up as null until an object is bound to it.
uint64_t Reserve() { return Allocate(); }
void UseReservedIdForNextObject(uint64_t id) { tNextId = id; }
// Only the pointer is kept, so the map must outlive its use here.
void SetRemap(const std::unordered_map<uint64_t, uint64_t>* map) { tRemap = map; }
uint64_t Remap(uint64_t id) {
    if (tRemap == nullptr || id == 0) return id;
    auto it = tRemap->find(id);
    return it == tRemap->end() ? id : it->second;
}
}  // namespace registry

static uint64_t Bind(Object* self) {
    uint64_t id = tNextId != 0 ? tNextId : Allocate();
    // A reserved id serves one object; left set, the next would take over the same slot.
    tNextId = 0;
    Slots()[IndexOf(id)].target = self;
    return id;
}

Object::Object() : id(Bind(this)) {}
Object::Object(const Object&) : id(Bind(this)) {}

Object::~Object() {
    auto& slots = Slots();
    Slot& s = slots[IndexOf(id)];
    assert(s.target == this);
    s.target = nullptr;
    // Makes ids already handed out for this slot stop matching when it is reused.
    ++s.generation;
    FreeSlots().push_back(IndexOf(id));
}

}  // namespace engine
