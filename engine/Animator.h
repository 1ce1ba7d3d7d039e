// Headless animator state: named parameters, per-layer weights and current states, and a
// bounded record of the calls made, oldest first. Nothing animates; game code writes the state
// and tests read it back. Calls are recorded in call order, whether or not they change anything.
#pragma once
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// One layer as set up in the editor.
struct AnimatorLayer {
    std::string name;
    float defaultWeight = 0.0f;
    std::string defaultState;  // the state entered on Rebind
};

enum class AnimatorCallKind { SetInteger, SetFloat, SetBool, SetTrigger, ResetTrigger, SetLayerWeight, Play, Rebind };

/// One recorded call. `name` is the parameter or state name (empty for weights and Rebind);
/// `value` is the value written (bools as 0 or 1, the weight for SetLayerWeight).
struct AnimatorCall {
    AnimatorCallKind kind = AnimatorCallKind::Rebind;
    std::string name;
    double value = 0.0;
    int layer = 0;
    bool operator==(const AnimatorCall&) const = default;
};

/// A parameter resolved once from its name by Animator::ParameterId; None is no parameter.
enum class AnimatorParameterId : uint32_t { None = 0 };

/// A one-line description such as "SetInteger State 1" or "Play Walk layer 0".
[[nodiscard]] std::string Describe(const AnimatorCall& call);

class Animator : public Behaviour {
public:
    static constexpr size_t kRecordCapacity = 256;

    /// Playback speed multiplier; kept for game code to read, nothing advances with it.
    float speed = 1.0f;
    /// Layer 0 is the base layer; game code addresses layers by index.
    std::vector<AnimatorLayer> layers{AnimatorLayer{"Base Layer", 1.0f, {}}};

    /// Declares an int parameter and sets it to `defaultValue` now; a name already set takes
    /// the declared type.
    void DeclareInteger(std::string_view name, int defaultValue = 0);
    /// Declares a float parameter, as DeclareInteger.
    void DeclareFloat(std::string_view name, float defaultValue = 0.0f);
    /// Declares a bool parameter, as DeclareInteger.
    void DeclareBool(std::string_view name, bool defaultValue = false);
    /// Declares a trigger, unset.
    void DeclareTrigger(std::string_view name);

    /// Writes an int parameter. A name never declared is created (default 0); a name of
    /// another type is left alone with a warning, once per name. The other setters alike.
    void SetInteger(std::string_view name, int value);
    /// Writes a float parameter, as SetInteger.
    void SetFloat(std::string_view name, float value);
    /// Writes a bool parameter, as SetInteger.
    void SetBool(std::string_view name, bool value);
    /// Sets a trigger; it stays set until ConsumeTrigger, ResetTrigger or Rebind.
    void SetTrigger(std::string_view name);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);

    /// The id of parameter `name` on this animator (a clone of it shares its ids), for writes
    /// on per-frame paths without a search by name. The name need not exist yet: a write through
    /// the id does, and records, exactly what the write by name would. Valid for the animator's
    /// life, Rebind included.
    [[nodiscard]] AnimatorParameterId ParameterId(std::string_view name);
    /// SetInteger by id; an id of another animator is a caller's bug and is ignored.
    void SetInteger(AnimatorParameterId parameter, int value);
    /// SetFloat by id, as SetInteger.
    void SetFloat(AnimatorParameterId parameter, float value);
    /// SetBool by id, as SetInteger.
    void SetBool(AnimatorParameterId parameter, bool value);
    /// SetTrigger by id, as SetInteger.
    void SetTrigger(AnimatorParameterId parameter);

    /// Reads an int parameter; a name never declared or of another type reads 0.
    [[nodiscard]] int GetInteger(std::string_view name) const;
    /// Reads a float parameter, as GetInteger.
    [[nodiscard]] float GetFloat(std::string_view name) const;
    /// Reads a bool parameter; false as GetInteger reads 0.
    [[nodiscard]] bool GetBool(std::string_view name) const;
    /// Whether a trigger is set; false for a name never declared or of another type.
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
    /// Clears a set trigger and returns true; false when it was not set.
    bool ConsumeTrigger(std::string_view name);
    /// Whether `name` was declared or set (and not dropped by Rebind).
    [[nodiscard]] bool HasParameter(std::string_view name) const;

    /// Sets the weight of layer `index`, clamped to 0..1. A layer not in `layers` or a NaN
    /// weight is ignored with a warning.
    void SetLayerWeight(int index, float weight);
    /// The weight of layer `index`; 0 for a layer not in `layers`.
    [[nodiscard]] float GetLayerWeight(int index) const;
    /// Enters `stateName` on `layer` at once. A layer not in `layers` is ignored with a warning.
    void Play(std::string_view stateName, int layer = 0);
    /// The state last entered on `layer` (its default state until then); empty for unknown layers.
    [[nodiscard]] const std::string& CurrentState(int layer = 0) const;

    /// Declared parameters back to their defaults, parameters never declared dropped, every
    /// layer back to its default weight and state.
    void Rebind();

    /// The recorded calls, oldest first; at most kRecordCapacity of the latest.
    [[nodiscard]] std::vector<AnimatorCall> Calls() const;
    /// Every call recorded since creation or ClearCalls, including those no longer kept.
    [[nodiscard]] uint64_t CallCount() const { return callCount; }
    /// Empties the record and its count; parameters and layers are unchanged.
    void ClearCalls();

private:
    // Parameter slots are never removed, so an id (slot + 1) stays valid; a slot that Rebind
    // dropped, or one resolved by id before any write, is absent until written again.
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        double value = 0.0;
        double defaultValue = 0.0;
        bool declared = false;
        bool present = true;
    };
    struct LayerState {
        float weight = 0.0f;
        std::string state;
    };
    // One recorded call; the name is a parameter slot for parameter calls, a state name's index
    // for Play, unused otherwise. Plain values, so recording never allocates once full.
    struct RecordedCall {
        AnimatorCallKind kind = AnimatorCallKind::Rebind;
        uint32_t name = 0;
        double value = 0.0;
        int layer = 0;
    };
    // Calls equal to the one before them are kept as one run with a count (a full count starts
    // a new run). The count shares the call's padding.
    struct RecordedRun {
        double value = 0.0;
        AnimatorCallKind kind = AnimatorCallKind::Rebind;
        uint32_t name = 0;
        int layer = 0;
        uint32_t count = 0;
    };
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    [[nodiscard]] const Parameter* Find(std::string_view name) const;
    Parameter* Find(std::string_view name);
    // The slot named `name`, present or not; kNoSlot when there is none.
    [[nodiscard]] uint32_t SlotOf(std::string_view name) const;
    // The slot named `name`, made (absent) when there is none.
    uint32_t SlotFor(std::string_view name);
    // The slot of `id`, or kNoSlot (after a debug assert) for an id this animator never gave.
    [[nodiscard]] uint32_t SlotOf(AnimatorParameterId parameter) const;
    void Declare(std::string_view name, AnimatorParameterType type, double defaultValue);
    // The parameter to write, or null (after a warning) when the slot holds another type.
    Parameter* Writable(uint32_t slot, AnimatorParameterType type);
    // Records the call, then writes `value` when the slot takes `type`.
    void Write(uint32_t slot, AnimatorCallKind kind, AnimatorParameterType type, double value);
    [[nodiscard]] double Read(std::string_view name, AnimatorParameterType type) const;
    // Runtime layer state follows the editor list, which may grow after creation.
    void SyncLayers() const;
    LayerState* Layer(int index, std::string_view caller);
    // Adds the call to the newest run when it repeats it (and returns true), else starts a new run.
    bool Record(AnimatorCallKind kind, uint32_t name, double value, int layer);
    void KeepRun(const RecordedRun& run);
    // Closes the newest run, so that the next call starts one: for a change to a parameter that
    // is not recorded, after which a repeated write must store again.
    void EndRun();
    [[nodiscard]] AnimatorCall Expand(const RecordedCall& call) const;

    // What a write by id reads and writes, side by side so that it touches few cache lines. The
    // newest run stays here, so a call repeating the one before (a state written every step)
    // touches no other record memory.
    std::vector<Parameter> parameters;
    uint64_t callCount = 0;
    RecordedRun newestRun;  // count 0: none open
    // The runs before the newest, a ring buffer once full; kRecordCapacity runs hold at least
    // kRecordCapacity calls.
    std::vector<RecordedRun> olderRuns;
    size_t olderRunsNext = 0;
    std::vector<std::string> stateNames;  // every state name Play was given, first use first
    mutable std::vector<LayerState> layerStates;
    std::vector<std::string> warnedNames;
};

// The writes by id stay inline: per-frame writers pay for the record and the store alone.
inline uint32_t Animator::SlotOf(AnimatorParameterId parameter) const {
    const auto value = static_cast<uint32_t>(parameter);
    assert(value >= 1 && value <= parameters.size() && "a parameter id of another animator");
    return value >= 1 && value <= parameters.size() ? value - 1 : kNoSlot;
}

inline bool Animator::Record(AnimatorCallKind kind, uint32_t name, double value, int layer) {
    ++callCount;
    const RecordedRun& last = newestRun;
    if (last.count > 0 && last.count < UINT32_MAX && last.kind == kind && last.name == name && last.layer == layer &&
        std::bit_cast<uint64_t>(last.value) == std::bit_cast<uint64_t>(value)) {
        ++newestRun.count;
        return true;
    }
    if (last.count > 0) KeepRun(newestRun);
    newestRun = {value, kind, name, layer, 1};
    return false;
}

inline void Animator::Write(uint32_t slot, AnimatorCallKind kind, AnimatorParameterType type, double value) {
    if (slot == kNoSlot) return;
    // A write repeating the newest run finds its parameter as the run's first write left it
    // (stored, or refused for its type and warned about), since every other change ends the run.
    if (Record(kind, slot, value, 0)) return;
    if (Parameter& p = parameters[slot]; p.present && p.type == type) {
        p.value = value;
    } else if (Parameter* made = Writable(slot, type)) {
        made->value = value;
    }
}

inline void Animator::SetInteger(AnimatorParameterId parameter, int value) {
    Write(SlotOf(parameter), AnimatorCallKind::SetInteger, AnimatorParameterType::Int, value);
}
inline void Animator::SetFloat(AnimatorParameterId parameter, float value) {
    Write(SlotOf(parameter), AnimatorCallKind::SetFloat, AnimatorParameterType::Float, value);
}
inline void Animator::SetBool(AnimatorParameterId parameter, bool value) {
    Write(SlotOf(parameter), AnimatorCallKind::SetBool, AnimatorParameterType::Bool, value ? 1.0 : 0.0);
}
inline void Animator::SetTrigger(AnimatorParameterId parameter) {
    Write(SlotOf(parameter), AnimatorCallKind::SetTrigger, AnimatorParameterType::Trigger, 1.0);
}

/// A parameter name that keeps the id it has on the animator it was last used with, so a
/// component's per-frame writes search by name only when it meets another animator.
class AnimatorParameter {
public:
    constexpr explicit AnimatorParameter(std::string_view parameterName) : name(parameterName) {}
    /// The id of this name on `animator`; `name` must outlive this object (a literal or constant).
    [[nodiscard]] AnimatorParameterId On(Animator& animator) {
        if (animator.Id() != animatorId) {
            id = animator.ParameterId(name);
            animatorId = animator.Id();
        }
        return id;
    }
    /// As On(animator), for the animator `handle` reads as: the id is taken from the handle, so
    /// the animator's own fields are not read for it.
    [[nodiscard]] AnimatorParameterId On(const Handle<Animator>& handle, Animator& animator) {
        assert(handle.Get() == &animator && "the animator the handle reads as");
        if (handle.RawId() != animatorId) {
            id = animator.ParameterId(name);
            animatorId = handle.RawId();
        }
        return id;
    }

private:
    // What a write checks first, so it sits beside the fields of the holder read before it.
    uint64_t animatorId = 0;  // object ids are never reused, so a new animator always misses
    AnimatorParameterId id = AnimatorParameterId::None;
    std::string_view name;
};

}  // namespace engine
