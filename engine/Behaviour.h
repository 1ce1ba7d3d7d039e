// The base of every component: lifecycle calls, the enabled flag, timed sequences and named
// delayed calls hosted on it. The world calls the virtuals in the order of the frame loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/Handle.h"
#include "engine/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Behaviour : public Object {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override = default;

    // Lifecycle, called by the world; see docs/ENGINE.md for the order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    [[nodiscard]] SceneObject* gameObject() const { return owner; }
    /// Defined inline in SceneObject.h, as GetComponent is: every walker asks every frame.
    [[nodiscard]] inline Transform* transform() const;
    [[nodiscard]] bool IsEnabled() const { return enabled; }
    /// Calls OnEnable / OnDisable synchronously when the effective state changes.
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* GetComponent() const;

    /// Starts `sequence` hosted here; it runs at once up to its first wait. Refused (with a
    /// warning) when this object is hidden.
    SequenceId StartSequence(Sequence sequence, std::string_view name = {});
    /// Registers a sequence factory so that it can be started and stopped by name.
    void RegisterSequence(std::string name, std::function<Sequence()> factory);
    SequenceId StartSequence(std::string_view name);
    void StopSequence(SequenceId id);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    [[nodiscard]] bool IsSequenceRunning(SequenceId id) const;

    /// Runs `call` once after `delay` game seconds. Named so it can be cancelled or queried.
    void Invoke(std::string_view name, double delay, std::function<void()> call);
    /// Runs `call` after `delay`, then every `rate` game seconds (at most once per frame).
    void InvokeRepeating(std::string_view name, double delay, double rate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view name) const;
    [[nodiscard]] bool IsInvoking() const;

    /// Its place in the world's count of attached components: the world's own, so an order
    /// taken from it never depends on what ran before in the process (ids do).
    [[nodiscard]] uint64_t AttachOrder() const { return attachOrder; }

protected:
    /// Takes this component off its fixed-step, per-frame and late calls until Wake(), while it
    /// has nothing to do. Its enabled flag, sequences and delayed calls are untouched; a clone
    /// starts awake.
    void Sleep();
    /// Back on its calls; in a pass in progress it is called if its turn has not come yet.
    void Wake();
    [[nodiscard]] bool IsAsleep() const { return asleep; }

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner = nullptr;
    bool enabled = true;
    // Lifecycle bookkeeping, kept by the world.
    bool awoken = false;
    bool started = false;
    bool live = false;  // OnEnable has been called and OnDisable not since
    bool startQueued = false;
    bool destroyPending = false;
    bool asleep = false;
    // IsActiveAndEnabled as of the last change of any of its inputs (kept by the world whenever
    // it refreshes this component's calls), so asking needs no read of the object.
    bool activeAndEnabled = false;
    // The frame-loop phases this component's type overrides (a PhaseMask), the call lists it is
    // on now and those it waits to be merged into (PhaseMasks), its attach order, and its places
    // in the world's every-component roster and call lists (-1: no entry there).
    uint8_t phases = 0xff;
    uint8_t calledPhases = 0;
    uint8_t joiningPhases = 0;
    uint64_t attachOrder = 0;
    int32_t rosterSlot = -1;
    int32_t callSlot[3] = {-1, -1, -1};
    std::function<std::unique_ptr<Behaviour>(const Behaviour&)> cloner;
};

/// The frame-loop phases a component type takes part in; the world calls only these.
enum PhaseMask : uint8_t { kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4 };

namespace detail {
// A call counts as overridden unless `T::Name` is, by type, Behaviour's own empty one (an
// inaccessible or overloaded name counts as overridden, which is always safe).
#define ENGINE_OVERRIDES(Name)                                                                  \
    template <class T>                                                                          \
    constexpr bool Overrides##Name() {                                                          \
        if constexpr (requires { &T::Name; })                                                   \
            return !std::is_same_v<decltype(&T::Name), void (Behaviour::*)()>;                  \
        else                                                                                    \
            return true;                                                                        \
    }
ENGINE_OVERRIDES(FixedUpdate)
ENGINE_OVERRIDES(Update)
ENGINE_OVERRIDES(LateUpdate)
#undef ENGINE_OVERRIDES

template <class T>
constexpr uint8_t PhasesOf() {
    return static_cast<uint8_t>((OverridesFixedUpdate<T>() ? kFixedUpdatePhase : 0) |
                                (OverridesUpdate<T>() ? kUpdatePhase : 0) |
                                (OverridesLateUpdate<T>() ? kLateUpdatePhase : 0));
}
}  // namespace detail

}  // namespace engine

/// The name of `Class`'s member `Name` as a delayed-call or sequence name: a typo fails to build.
#define MEMBER_NAME(Class, Name) (static_cast<void>(&Class::Name), std::string_view(#Name))
/// The name of the calling class's member `Name`.
#define INVOKE_NAME(Name) MEMBER_NAME(std::remove_cvref_t<decltype(*this)>, Name)
/// Runs the member `Name()` once after `delay` game seconds, under its own name.
#define INVOKE(Name, delay) Invoke(std::string_view(#Name), (delay), [this] { Name(); })
/// Runs the member `Name()` after `delay`, then every `rate` game seconds, under its own name.
#define INVOKE_REPEATING(Name, delay, rate) \
    InvokeRepeating(std::string_view(#Name), (delay), (rate), [this] { Name(); })
