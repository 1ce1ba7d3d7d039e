/*
 * Connects a component to the current World, whose lists hold the running sequences, named
 * factories and delayed calls. Entries carry the component's Id(), and the stop, cancel and query
 * methods search by it, so the component stores none of them itself. Changes to the enabled or
 * asleep flag are written first and then passed to the world, which refreshes its call lists from
 * them.
 */
#include "engine/Behaviour.h"

#include <cassert>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

// Owner, lifecycle flags, attach order and list slots keep their defaults, so a copy starts
// unattached and awake and never claims the original's places in the world's lists.
Behaviour::Behaviour(const Behaviour& other)
    : Object(other), enabled(other.enabled), phases(other.phases), cloner(other.cloner) {}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner == nullptr) return;
    World& w = World::Current();
    // Refreshes the cached activeAndEnabled before the lifecycle call, because an OnEnable may
    // depend on it: AudioSource's calls Play, which checks IsActiveAndEnabled().
    w.RefreshCalls(this);
    if (value) w.EnableComponent(this);
    else w.DisableComponent(this);
}

void Behaviour::Sleep() {
    if (asleep) return;
    asleep = true;
    if (owner != nullptr) World::Current().RefreshCalls(this);
}

void Behaviour::Wake() {
    if (!asleep) return;
    asleep = false;
    if (owner != nullptr) World::Current().RefreshCalls(this);
}

bool Behaviour::IsActiveAndEnabled() const {
    // Recomputes the cached flag from its inputs, so a debug build halts if one changed without a
    // refresh.
    assert(activeAndEnabled == (enabled && !destroyPending && owner != nullptr && owner->activeInHierarchy()));
    return activeAndEnabled;
}

bool Behaviour::CompareTag(std::string_view tag) const { return owner && owner->CompareTag(tag); }

SequenceId Behaviour::StartSequence(Sequence sequence, std::string_view name) {
    return World::Current().StartSequence(this, std::move(sequence), name);
}

void Behaviour::RegisterSequence(std::string name, std::function<Sequence()> factory) {
    // Registering a name again replaces its earlier factory.
    World::Current().namedSequences[Id()][std::move(name)] = std::move(factory);
}

SequenceId Behaviour::StartSequence(std::string_view name) {
    World& w = World::Current();
    auto own = w.namedSequences.find(Id());
    if (own != w.namedSequences.end()) {
        auto it = own->second.find(std::string(name));
        // The factory runs on each start, so every run gets its own Sequence.
        if (it != own->second.end()) return w.StartSequence(this, it->second(), name);
    }
    Log::Warning("sequence", "no sequence named '" + std::string(name) + "' on " +
                                 (owner ? owner->name : std::string("?")));
    return {};
}

void Behaviour::StopSequence(SequenceId which) {
    World& w = World::Current();
    // The host must match too, so another component's id stops nothing here.
    for (size_t i = 0; i < w.sequences.size(); ++i)
        if (w.sequences[i].id == which.value && w.sequences[i].hostId == Id()) w.StopSequence(i);
}

void Behaviour::StopSequence(std::string_view name) {
    World& w = World::Current();
    for (size_t i = 0; i < w.sequences.size(); ++i)
        if (w.sequences[i].hostId == Id() && w.sequences[i].name == name) w.StopSequence(i);
}

void Behaviour::StopAllSequences() {
    World& w = World::Current();
    for (size_t i = 0; i < w.sequences.size(); ++i)
        if (w.sequences[i].hostId == Id()) w.StopSequence(i);
}

bool Behaviour::IsSequenceRunning(SequenceId which) const {
    for (const auto& s : World::Current().sequences)
        if (s.id == which.value) return !s.finished;
    return false;
}

void Behaviour::Invoke(std::string_view name, double delay, std::function<void()> call) {
    World::Current().AddDelayedCall(Id(), name, delay, 0.0, std::move(call));
}

void Behaviour::InvokeRepeating(std::string_view name, double delay, double rate, std::function<void()> call) {
    // A zero, negative or NaN rate becomes a tiny positive one, since 0.0 is what Invoke passes
    // for a single call.
    World::Current().AddDelayedCall(Id(), name, delay, rate > 0.0 ? rate : 1e-6, std::move(call));
}

void Behaviour::CancelInvoke(std::string_view name) {
    // Entries are marked, not erased, and IsInvoking skips marked ones, so a cancel shows at once.
    for (auto& d : World::Current().delayedCalls)
        if (d.ownerId == Id() && d.name == name) d.done = true;
}

void Behaviour::CancelInvoke() {
    for (auto& d : World::Current().delayedCalls)
        if (d.ownerId == Id()) d.done = true;
}

bool Behaviour::IsInvoking(std::string_view name) const {
    for (const auto& d : World::Current().delayedCalls)
        if (d.ownerId == Id() && !d.done && d.name == name) return true;
    return false;
}

bool Behaviour::IsInvoking() const {
    for (const auto& d : World::Current().delayedCalls)
        if (d.ownerId == Id() && !d.done) return true;
    return false;
}

}  // namespace engine
