// Headless animator state: named parameters, per-layer weights and current states, and a
// bounded record of the calls made, oldest first. Nothing animates; game code writes the state
// and tests read it back. Calls are recorded in call order, whether or not they change anything.
#pragma once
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
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        double value = 0.0;
        double defaultValue = 0.0;
        bool declared = false;
    };
    struct LayerState {
        float weight = 0.0f;
        std::string state;
    };

    [[nodiscard]] const Parameter* Find(std::string_view name) const;
    Parameter* Find(std::string_view name);
    void Declare(std::string_view name, AnimatorParameterType type, double defaultValue);
    // The parameter to write, or null (after a warning) when the name has another type.
    Parameter* Writable(std::string_view name, AnimatorParameterType type);
    [[nodiscard]] double Read(std::string_view name, AnimatorParameterType type) const;
    // Runtime layer state follows the editor list, which may grow after creation.
    void SyncLayers() const;
    LayerState* Layer(int index, std::string_view caller);
    void Record(AnimatorCallKind kind, std::string_view name, double value, int layer);

    std::vector<Parameter> parameters;
    mutable std::vector<LayerState> layerStates;
    std::vector<std::string> warnedNames;
    std::vector<AnimatorCall> record;  // ring buffer once full
    size_t recordNext = 0;
    uint64_t callCount = 0;
};

}  // namespace engine
