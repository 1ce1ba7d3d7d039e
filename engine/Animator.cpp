/*
 * Turns calls made by name into writes on numbered parameter slots, keeps the state of each layer,
 * and expands the compact call record for reading. Setters resolve the name to a slot and go
 * through Write, which records first and skips the store when the call repeats the newest run.
 * That shortcut holds only while no parameter changes unrecorded, so Declare and ConsumeTrigger
 * close the run with EndRun. Layer accessors call SyncLayers before touching layer state, because
 * the layer list is public and can change between calls.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

const char* KindName(AnimatorCallKind kind) {
    switch (kind) {
        case AnimatorCallKind::SetInteger: return "SetInteger";
        case AnimatorCallKind::SetFloat: return "SetFloat";
        case AnimatorCallKind::SetBool: return "SetBool";
        case AnimatorCallKind::SetTrigger: return "SetTrigger";
        case AnimatorCallKind::ResetTrigger: return "ResetTrigger";
        case AnimatorCallKind::SetLayerWeight: return "SetLayerWeight";
        case AnimatorCallKind::Play: return "Play";
        case AnimatorCallKind::Rebind: return "Rebind";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Shortest form that reads back the same: integers without a fraction, others as %g.
std::string FormatNumber(double v) {
    char buffer[32];
    // Infinity equals its own floor, so the magnitude test is what sends it to %g; NaN fails the
    // first test. Below 1e15 at most 15 digits, a sign and the terminator go into the buffer.
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buffer, sizeof buffer, "%.0f", v);
    else std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// CurrentState returns a reference, so its answer for an unknown layer needs an object that
// outlives the call.
const std::string kNoState;

}  // namespace

std::string Describe(const AnimatorCall& call) {
    std::string out = KindName(call.kind);
    switch (call.kind) {
        case AnimatorCallKind::SetInteger:
        case AnimatorCallKind::SetFloat:
        case AnimatorCallKind::SetBool: return out + " " + call.name + " " + FormatNumber(call.value);
        case AnimatorCallKind::SetTrigger:
        case AnimatorCallKind::ResetTrigger: return out + " " + call.name;
        case AnimatorCallKind::SetLayerWeight:
            return out + " layer " + std::to_string(call.layer) + " " + FormatNumber(call.value);
        case AnimatorCallKind::Play: return out + " " + call.name + " layer " + std::to_string(call.layer);
        case AnimatorCallKind::Rebind: return out;
    }
    return out;
}

// ---------------------------------------------------------------- parameters

const Animator::Parameter* Animator::Find(std::string_view name) const {
    const uint32_t slot = SlotOf(name);
    // An absent slot counts as no parameter here, though SlotOf still finds it.
    return slot != kNoSlot && parameters[slot].present ? &parameters[slot] : nullptr;
}

Animator::Parameter* Animator::Find(std::string_view name) {
    // Reuses the const lookup; casting const away is sound because this overload runs on a
    // non-const animator.
    return const_cast<Parameter*>(std::as_const(*this).Find(name));
}

uint32_t Animator::SlotOf(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<uint32_t>(i);
    return kNoSlot;
}

uint32_t Animator::SlotFor(std::string_view name) {
    const uint32_t slot = SlotOf(name);
    if (slot != kNoSlot) return slot;
    // Float is a placeholder: the slot is absent, so the first write or declaration sets the real
    // type. Growing the vector can move its elements, so a Parameter pointer must not be kept
    // across this call.
    parameters.push_back({std::string(name), AnimatorParameterType::Float, 0.0, 0.0, false, false});
    return static_cast<uint32_t>(parameters.size() - 1);
}

AnimatorParameterId Animator::ParameterId(std::string_view name) {
    // Shifted by one so that 0 stays free for None: slot 0 becomes id 1.
    return static_cast<AnimatorParameterId>(SlotFor(name) + 1);
}

void Animator::Declare(std::string_view name, AnimatorParameterType type, double defaultValue) {
    Parameter& p = parameters[SlotFor(name)];
    p = {p.name, type, defaultValue, defaultValue, true, true};
    // After SetInteger("State", 1) and DeclareInteger("State", 0), a second SetInteger("State", 1)
    // must store again. With the run left open it would pass for a repeat and the value would stay
    // 0.
    EndRun();
}

void Animator::DeclareInteger(std::string_view name, int defaultValue) {
    Declare(name, AnimatorParameterType::Int, defaultValue);
}
void Animator::DeclareFloat(std::string_view name, float defaultValue) {
    Declare(name, AnimatorParameterType::Float, defaultValue);
}
void Animator::DeclareBool(std::string_view name, bool defaultValue) {
    Declare(name, AnimatorParameterType::Bool, defaultValue ? 1.0 : 0.0);
}
void Animator::DeclareTrigger(std::string_view name) { Declare(name, AnimatorParameterType::Trigger, 0.0); }

// Write's slower path, taken when the slot is absent or holds another type.
Animator::Parameter* Animator::Writable(uint32_t slot, AnimatorParameterType type) {
    Parameter& p = parameters[slot];
    if (!p.present) {
        // A name never written (or dropped by Rebind) is created by the write, with its type.
        p = {p.name, type, 0.0, 0.0, false, true};
        return &p;
    }
    if (p.type == type) return &p;
    // The check is by name alone, so a later write with yet another wrong type stays silent too.
    if (std::find(warnedNames.begin(), warnedNames.end(), p.name) == warnedNames.end()) {
        warnedNames.push_back(p.name);
        Log::Warning("animator", "parameter '" + p.name + "' on " +
                                     (gameObject() ? gameObject()->name : std::string("?")) + " is a " +
                                     TypeName(p.type) + ", not a " + TypeName(type) + "; write ignored");
    }
    return nullptr;
}

double Animator::Read(std::string_view name, AnimatorParameterType type) const {
    const Parameter* p = Find(name);
    // Both an absent name and a type mismatch read as zero, without a warning; a double holds any
    // 32-bit int or float exactly, so the getters' casts lose nothing.
    return (p != nullptr && p->type == type) ? p->value : 0.0;
}

void Animator::SetInteger(std::string_view name, int value) {
    Write(SlotFor(name), AnimatorCallKind::SetInteger, AnimatorParameterType::Int, value);
}
void Animator::SetFloat(std::string_view name, float value) {
    Write(SlotFor(name), AnimatorCallKind::SetFloat, AnimatorParameterType::Float, value);
}
void Animator::SetBool(std::string_view name, bool value) {
    Write(SlotFor(name), AnimatorCallKind::SetBool, AnimatorParameterType::Bool, value ? 1.0 : 0.0);
}
void Animator::SetTrigger(std::string_view name) {
    Write(SlotFor(name), AnimatorCallKind::SetTrigger, AnimatorParameterType::Trigger, 1.0);
}
void Animator::ResetTrigger(std::string_view name) {
    Write(SlotFor(name), AnimatorCallKind::ResetTrigger, AnimatorParameterType::Trigger, 0.0);
}

int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(Read(name, AnimatorParameterType::Int));
}
float Animator::GetFloat(std::string_view name) const {
    return static_cast<float>(Read(name, AnimatorParameterType::Float));
}
bool Animator::GetBool(std::string_view name) const { return Read(name, AnimatorParameterType::Bool) != 0.0; }
bool Animator::IsTriggerSet(std::string_view name) const {
    return Read(name, AnimatorParameterType::Trigger) != 0.0;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Parameter* p = Find(name);
    if (p == nullptr || p->type != AnimatorParameterType::Trigger || p->value == 0.0) return false;
    p->value = 0.0;
    // Consuming is not recorded, so without this the next SetTrigger would look like a repeat of
    // the last one and leave the trigger unset.
    EndRun();
    return true;
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

// ---------------------------------------------------------------- layers

void Animator::SyncLayers() const {
    // Only layers past the old size get defaults: growing from 1 to 3 fills indexes 1 and 2 and
    // leaves layer 0 as it was. Shrinking drops the state of the removed layers, and changing the
    // defaults of an existing layer has no effect until Rebind.
    size_t had = layerStates.size();
    layerStates.resize(layers.size());
    for (size_t i = had; i < layers.size(); ++i)
        layerStates[i] = {Clamp01(layers[i].defaultWeight), layers[i].defaultState};
}

Animator::LayerState* Animator::Layer(int index, std::string_view caller) {
    SyncLayers();
    // The pointer lasts only until layerStates is next resized or cleared, so callers use it at
    // once.
    if (index >= 0 && static_cast<size_t>(index) < layerStates.size()) return &layerStates[static_cast<size_t>(index)];
    Log::Warning("animator", std::string(caller) + ": " + (gameObject() ? gameObject()->name : std::string("?")) +
                                 " has no layer " + std::to_string(index));
    return nullptr;
}

void Animator::SetLayerWeight(int index, float weight) {
    // Recorded before any check and before clamping, so a refused call still counts and the record
    // shows the weight as passed.
    Record(AnimatorCallKind::SetLayerWeight, 0, weight, index);
    if (std::isnan(weight)) {
        Log::Warning("animator", "SetLayerWeight: NaN weight ignored");
        return;
    }
    if (LayerState* l = Layer(index, "SetLayerWeight")) l->weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int index) const {
    SyncLayers();
    if (index < 0 || static_cast<size_t>(index) >= layerStates.size()) return 0.0f;
    return layerStates[static_cast<size_t>(index)].weight;
}

void Animator::Play(std::string_view stateName, int layer) {
    auto known = std::find(stateNames.begin(), stateNames.end(), stateName);
    // emplace returns an iterator to the new element, which keeps the index computed below right
    // even if the vector reallocated. Names are never removed, so indexes held by older runs stay
    // good.
    if (known == stateNames.end()) known = stateNames.emplace(stateNames.end(), stateName);
    Record(AnimatorCallKind::Play, static_cast<uint32_t>(known - stateNames.begin()), 0.0, layer);
    if (LayerState* l = Layer(layer, "Play")) l->state.assign(stateName);
}

const std::string& Animator::CurrentState(int layer) const {
    SyncLayers();
    if (layer < 0 || static_cast<size_t>(layer) >= layerStates.size()) return kNoState;
    return layerStates[static_cast<size_t>(layer)].state;
}

void Animator::Rebind() {
    // Being of another kind, this call also closes any open run of parameter writes, so a write
    // repeated after the reset stores again without an EndRun here.
    Record(AnimatorCallKind::Rebind, 0, 0.0, 0);
    for (Parameter& p : parameters) {
        // The slot itself stays, because ids and recorded runs refer to it by index.
        if (!p.declared) p.present = false;
        p.value = p.defaultValue;
    }
    // Emptied first so that SyncLayers sees every layer as new and gives it its defaults.
    layerStates.clear();
    SyncLayers();
}

// ---------------------------------------------------------------- record

AnimatorCall Animator::Expand(const RecordedCall& call) const {
    AnimatorCall out{call.kind, {}, call.value, call.layer};
    switch (call.kind) {
        case AnimatorCallKind::SetInteger:
        case AnimatorCallKind::SetFloat:
        case AnimatorCallKind::SetBool:
        case AnimatorCallKind::SetTrigger:
        // Read from the slot directly rather than through Find, so calls on a parameter since
        // dropped by Rebind keep their name.
        case AnimatorCallKind::ResetTrigger: out.name = parameters[call.name].name; break;
        case AnimatorCallKind::Play: out.name = stateNames[call.name]; break;
        case AnimatorCallKind::SetLayerWeight:
        case AnimatorCallKind::Rebind: break;
    }
    return out;
}

void Animator::KeepRun(const RecordedRun& run) {
    if (olderRuns.size() < kRecordCapacity) {
        olderRuns.push_back(run);
        return;
    }
    // Once full, olderRunsNext marks the oldest run, which is overwritten; while the buffer fills
    // it stays 0.
    olderRuns[olderRunsNext] = run;
    if (++olderRunsNext == kRecordCapacity) olderRunsNext = 0;
}

void Animator::EndRun() {
    // Nothing is open, so there is no run to keep; storing an empty one would use up a place in
    // the ring.
    if (newestRun.count == 0) return;
    KeepRun(newestRun);
    newestRun.count = 0;
}

std::vector<AnimatorCall> Animator::Calls() const {
    // The runs that hold the newest kRecordCapacity calls, newest first, each cut to its share.
    std::vector<RecordedRun> kept;
    uint64_t room = kRecordCapacity;
    auto keep = [&](const RecordedRun& run) {
        RecordedRun share = run;
        // With 200 calls in the newest run and 100 in the one before, the shares are 200 and 56,
        // which uses up the room of 256. Calls within a run are equal, so it does not matter which
        // are cut.
        share.count = static_cast<uint32_t>(std::min<uint64_t>(run.count, room));
        kept.push_back(share);
        room -= share.count;
    };
    if (newestRun.count > 0) keep(newestRun);
    const size_t older = olderRuns.size();
    // Walks back from the run stored last; adding older keeps the unsigned index from going below
    // zero. With 3 runs and next 0, the order is 2, 1, 0; with 256 runs and next 5, it starts at 4
    // and ends at 5 if room lasts.
    for (size_t i = 0; i < older && room > 0; ++i) keep(olderRuns[(olderRunsNext + older - 1 - i) % older]);

    std::vector<AnimatorCall> out;
    out.reserve(static_cast<size_t>(kRecordCapacity - room));
    // Reversed, because the runs were gathered newest first.
    for (auto run = kept.rbegin(); run != kept.rend(); ++run)
        for (uint32_t k = 0; k < run->count; ++k) out.push_back(Expand({run->kind, run->name, run->value, run->layer}));
    return out;
}

void Animator::ClearCalls() {
    // With no run open, the next write stores and records in full even if it equals the last one
    // before the clear. The table of state names is kept.
    newestRun = {};
    olderRuns.clear();
    olderRunsNext = 0;
    callCount = 0;
}

}  // namespace engine
