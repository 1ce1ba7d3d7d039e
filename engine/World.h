// The world: owns every scene object, runs the lifecycle and the frame loop, the scene
// registry, timed sequences, delayed calls, the clock, the random source and the store.
// One world is current at a time (the runner's, or a test's); the engine facades use it.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

namespace engine {

/// An engine package that takes part in the frame loop (physics, input, tweens, ...).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void SampleInput() {}
    /// After the fixed-step calls of one step: bodies, movers, then contacts.
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void AdvanceTweens(float /*dt*/) {}
    /// Called for each object (subtree included) just before it is deleted.
    virtual void OnObjectDestroyed(SceneObject*) {}
};

struct WorldOptions {
    uint64_t seed = 1;
    double fps = 60.0;
    std::string storePath;  // empty: the store lives in memory only
    bool storeExclusive = false;  // the store locks its file (KeyValueStore's `exclusive`)
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world; asserts that one exists.
    static World& Current();
    static World* TryCurrent();

    // Objects.
    /// A new object in the active scene, optionally under `parent`.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// An object that never takes part in the frame loop: the original for Instantiate.
    SceneObject* CreateTemplate(std::string name);
    /// Deep-clones `original`; references inside it point to the clone's own objects.
    SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);
    /// Takes effect at the end of the frame (or of the frame in which `delay` game seconds end).
    void Destroy(SceneObject* object, double delay = 0.0);
    void Destroy(Behaviour* component, double delay = 0.0);
    void KeepAcrossLoads(SceneObject* object);
    /// First component of type T on an active object, in creation order; null if none.
    template <class T>
    [[nodiscard]] T* FindFirst() const {
        for (const auto& o : objects)
            if (o && o->activeInHierarchy() && !o->destroyPending)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (const auto& o : objects)
            if (o && o->activeInHierarchy() && !o->destroyPending)
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    [[nodiscard]] SceneObject* Find(std::string_view name) const;
    [[nodiscard]] size_t ObjectCount() const;

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, std::function<void(World&)> builder);
    /// Single-mode load at the end of this frame; unknown indices are logged and ignored.
    void LoadScene(int buildIndex);
    /// Builds a scene at once (the runner's boot; tests).
    void LoadSceneNow(int buildIndex);
    [[nodiscard]] int ActiveSceneIndex() const { return activeScene; }
    [[nodiscard]] std::string ActiveSceneName() const;

    // The frame loop.
    void Step();
    /// Steps whole frames until `seconds` of real time have passed.
    void RunFor(double seconds);
    void RaisePause(bool paused);
    void RaiseFocus(bool focused);
    void RaiseQuit();

    template <class T>
    T& System() {
        auto it = systemIndex.find(typeid(T));
        if (it != systemIndex.end()) return static_cast<T&>(*systems[it->second]);
        systemIndex.emplace(typeid(T), systems.size());
        systems.push_back(std::make_unique<T>());
        return static_cast<T&>(*systems.back());
    }

    /// The value stored under `key` in this world, made by `make(initial)` on first use. Valid
    /// while the world lives (engine::WorldLocal is the way in for game code).
    void* Local(const void* key, std::shared_ptr<void> (*make)(const void* initial), const void* initial);
    /// Changes whenever what FindFirst / FindAll could see changes (an object created, shown,
    /// hidden or destroyed, a component added or destroyed); cached lookups compare against it.
    [[nodiscard]] uint64_t HierarchyVersion() const { return hierarchyVersion; }

    Clock clock;
    Rng rng;
    PlatformState platform;
    [[nodiscard]] KeyValueStore& Store() { return *store; }

private:
    friend class SceneObject;
    friend class Behaviour;
    struct RunningSequence {
        uint64_t id = 0;
        uint64_t hostId = 0;
        SceneObject* hostObject = nullptr;
        std::string name;
        Sequence::CoHandle co;
        bool running = false;  // inside a resume right now (possibly nested)
        bool finished = false;
        // The wait it suspended on last, copied from its frame (a condition stays there), so
        // a timed wait is checked without reading the frame.
        WaitKind waitKind = WaitKind::None;
        int64_t waitTick = 0;    // due tick, or frame / fixed-step marker, by kind
    };
    struct DelayedCall {
        uint64_t ownerId = 0;  // 0: engine-owned (delayed destroys)
        std::string name;
        int64_t due = 0;
        int64_t rate = 0;  // 0: one-shot
        uint64_t order = 0;
        std::function<void()> call;
        bool done = false;
    };

    void Register(SceneObject* object);
    void Activate(SceneObject* root);
    void Deactivate(SceneObject* root);
    void EnableComponent(Behaviour* b);
    void DisableComponent(Behaviour* b);
    void AwakeAndEnable(const std::vector<SceneObject*>& objs);
    void BeginBatch();
    void EndBatch();

    // Every component in attach order (pause, focus and quit go to it); destroyed entries read
    // null until compacted.
    struct RosterList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
    };
    // Per phase, the components that take that call now: started, enabled, on an object active
    // in the hierarchy, not being destroyed and not asleep, in attach order. A component that
    // leaves keeps its entry (a hole, reused if it comes back) until the list is compacted.
    enum Phase { kFixedUpdateCalls, kUpdateCalls, kLateUpdateCalls, kPhaseCount };
    struct CallEntry {
        uint64_t order : 63 = 0;  // the component's attach order
        // In `items`: the component takes this call now (the bit of its calledPhases, kept here
        // so a pass need not read the component to skip a hole); false once it is destroyed.
        uint64_t isCalled : 1 = 1;
        Behaviour* b = nullptr;  // null once destroyed
    };
    struct CallList {
        std::vector<CallEntry> items;  // by attach order
        size_t holes = 0;  // entries whose component left or was destroyed
        // Joined at a place before the end of items: outside a pass (or behind the call in
        // progress) in `joining`, merged in before the next pass; ahead of the call in progress
        // in `ahead`, kept sorted, walked with items and merged in after the pass.
        std::vector<CallEntry> joining;
        std::vector<CallEntry> ahead;
        bool inPass = false;
        uint64_t cursor = 0;  // attach order of the call in progress
    };
    void Enlist(Behaviour* b);
    void Delist(Behaviour* b);
    /// Puts `b` on, or takes it off, the call lists of its phases to match its state now.
    void RefreshCalls(Behaviour* b);
    void RefreshCalls(SceneObject* o);
    void JoinCalls(Behaviour* b, int phase);
    void MergeCalls(int phase, std::vector<CallEntry>& from);
    SceneObject* AddObject(std::string name);
    void CompactLists();

    void RunStarts();
    void RunFixedSteps();
    void RunUpdates(Phase phase, void (Behaviour::*call)());
    void ResumeSequences(bool fixedStepOnly);
    void RunDelayedCalls();
    void EndFrame();
    void FlushDestroys();
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Behaviour* b);

    SequenceId StartSequence(Behaviour* host, Sequence sequence, std::string_view name);
    void Resume(size_t index);
    void StopSequencesOf(const SceneObject* object);
    void StopSequence(size_t index);
    void AddDelayedCall(uint64_t ownerId, std::string_view name, double delay, double rate,
                        std::function<void()> call);

    std::unique_ptr<KeyValueStore> store;
    std::vector<std::unique_ptr<SceneObject>> objects;  // creation order; nulls compacted at end of frame
    size_t objectHoles = 0;
    RosterList everyComponent;
    CallList callLists[kPhaseCount];
    uint64_t nextAttachOrder = 1;
    std::vector<uint64_t> startQueue;
    std::vector<RunningSequence> sequences;
    std::vector<DelayedCall> delayedCalls;
    // No call on the list is due before this game tick (it may be earlier than the first due).
    int64_t earliestDelayedDue = std::numeric_limits<int64_t>::max();
    std::unordered_map<uint64_t, std::unordered_map<std::string, std::function<Sequence()>>> namedSequences;
    std::vector<uint64_t> destroyQueue;
    std::vector<SceneObject*> batch;
    int batchDepth = 0;
    uint64_t nextCreationOrder = 1;
    uint64_t nextSequenceId = 1;
    uint64_t nextCallOrder = 1;
    int runningSequences = 0;

    struct SceneEntry {
        std::string name;
        std::function<void(World&)> build;
    };
    std::unordered_map<int, SceneEntry> scenes;
    int activeScene = -1;
    int pendingScene = -1;

    std::vector<std::unique_ptr<Subsystem>> systems;
    std::unordered_map<std::type_index, size_t> systemIndex;
    std::unordered_map<const void*, std::shared_ptr<void>> locals;
    uint64_t hierarchyVersion = 1;
    World* previous = nullptr;
};

// Facades over the current world, for game code.
inline SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr) {
    return World::Current().CreateObject(std::move(name), parent);
}
inline SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                                Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(SceneObject* object, double delay = 0.0) { World::Current().Destroy(object, delay); }
inline void Destroy(Behaviour* component, double delay = 0.0) { World::Current().Destroy(component, delay); }
template <class T>
T* FindFirst() {
    return World::Current().FindFirst<T>();
}
template <class T>
std::vector<T*> FindAll() {
    return World::Current().FindAll<T>();
}

namespace SceneManager {
inline void LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
inline int ActiveSceneIndex() { return World::Current().ActiveSceneIndex(); }
}  // namespace SceneManager

}  // namespace engine
