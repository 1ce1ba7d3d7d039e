/*
 * Runs a scene-object world one frame at a time: it owns the objects, calls their components in a
 * fixed order, and drives coroutines, delayed calls and scene changes. Step is the centre, and the
 * passes it runs share one clock. Creation and activation lead through AwakeAndEnable to the start
 * queue, and a component enters the per-phase call lists once it has started. Destroy only marks
 * and queues. Memory is released in FlushDestroys, at the end of the frame or before a scene is
 * built, so raw pointers held during a pass stay valid. User calls may re-enter almost anything
 * here, which is why the loops re-read sizes, fix counts up front or look records up again by id.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "engine/WorldLocal.h"

namespace engine {

namespace {
// The world most recently made current. Each World saves the one it replaced and puts it back on
// destruction, so nested worlds must be destroyed in reverse order of construction.
World* gCurrent = nullptr;

// Appends the root and then its descendants depth first, parents before children. Instantiate
// relies on that order to find a parent's clone, and DestroyNow walks it backwards to free
// children first.
void CollectSubtree(SceneObject* root, std::vector<SceneObject*>& out) {
    out.push_back(root);
    for (Transform* c : root->transform().Children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

World::World(WorldOptions options) : rng(options.seed) {
    previous = gCurrent;
    gCurrent = this;
    // A step is at least one tick, however high the frame rate, because a step of zero would never
    // advance the clock and RunFor would not end.
    if (options.fps > 0.0) clock.frameStepTicks = std::max<int64_t>(1, Clock::ToTicks(1.0 / options.fps));
    // Starting the average at one frame step spares the first frames a climb from zero.
    clock.smoothDelta = static_cast<float>(Clock::ToSeconds(clock.frameStepTicks));
    store = std::make_unique<KeyValueStore>(options.storePath, options.storeExclusive);
    store->Load();
}

World::~World() {
    // Tear down without lifecycle calls: the process or test is ending.
    for (auto& s : sequences)
        if (s.co) s.co.destroy();
    sequences.clear();
    delayedCalls.clear();
    // The roster and call lists hold raw component pointers, so they are emptied before the
    // objects that own those components.
    everyComponent.items.clear();
    for (CallList& l : callLists) {
        l.items.clear();
        l.joining.clear();
        l.ahead.clear();
    }
    // Resetting slot by slot, newest first, fixes the release order and leaves the vector's size
    // alone while destructors run.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) it->reset();
    objects.clear();
    systems.clear();
    locals.clear();
    // This world stays current until its contents are gone, so code run by the destructors above
    // can still reach it through Current.
    gCurrent = previous;
}

// One value per key and world, built on first request. Later calls with the same key return the
// stored value and ignore `initial`.
void* World::Local(const void* key, std::shared_ptr<void> (*make)(const void*), const void* initial) {
    auto it = locals.find(key);
    if (it == locals.end()) it = locals.emplace(key, make(initial)).first;
    return it->second.get();
}

// Gives nullptr when no world is current, so callers need a fallback for code that runs outside
// one.
void* detail::CurrentWorldLocal(const void* key, std::shared_ptr<void> (*make)(const void*), const void* initial) {
    return gCurrent ? gCurrent->Local(key, make, initial) : nullptr;
}

World& World::Current() {
    assert(gCurrent != nullptr && "no engine::World is current");
    return *gCurrent;
}
World* World::TryCurrent() { return gCurrent; }
PlatformState& Platform() { return World::Current().platform; }

// ---------------------------------------------------------------- objects

void World::Register(SceneObject* o) {
    ++hierarchyVersion;
    o->creationOrder = nextCreationOrder++;
    o->sceneIndex = activeScene;
    // Inside a batch the object is only noted. Its Awake and OnEnable calls are held back until
    // the outermost EndBatch.
    if (batchDepth > 0) {
        o->inBuildBatch = true;
        batch.push_back(o);
    }
}

SceneObject* World::AddObject(std::string name) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject* o = owned.get();
    // The slot lets DestroyNow reach the owning pointer without a search. CompactLists must update
    // it whenever it moves an object.
    o->worldSlot = objects.size();
    objects.push_back(std::move(owned));
    return o;
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* o = AddObject(std::move(name));
    Register(o);
    if (parent != nullptr) {
        o->isTemplate = parent->isTemplate;
        o->xform.parent = &parent->xform;
        parent->xform.children.push_back(&o->xform);
        // The child list was just changed by hand and is complete, so it is marked current here.
        parent->xform.areChildrenStale = false;
        o->hierarchyActive = parent->hierarchyActive && o->selfActive;
    }
    // Anything under a template is a template too and stays inactive whatever its own flag says,
    // so its components get no lifecycle calls.
    if (o->isTemplate) o->hierarchyActive = false;
    return o;
}

SceneObject* World::CreateTemplate(std::string name) {
    SceneObject* o = AddObject(std::move(name));
    Register(o);
    o->isTemplate = true;
    o->hierarchyActive = false;
    // A template has no lifecycle calls to wait for. If a batch is open it remains in the batch
    // list, but EndBatch passes over it because it is inactive.
    o->inBuildBatch = false;
    return o;
}

SceneObject* World::Instantiate(const SceneObject* original, Transform* parent) {
    if (original == nullptr) {
        Log::Error("engine", "Instantiate of a missing original");
        return nullptr;
    }
    std::vector<SceneObject*> source;
    CollectSubtree(const_cast<SceneObject*>(original), source);

    // Maps each source id to a reserved new one. It covers the whole subtree before anything is
    // copied, so it is complete when the first component is cloned, even for ids of objects later
    // in the order.
    std::unordered_map<uint64_t, uint64_t> remap;
    for (SceneObject* s : source) {
        remap[s->Id()] = registry::Reserve();
        for (auto& c : s->components) remap[c->Id()] = registry::Reserve();
    }

    // Keeps every clone's Awake waiting until the whole copy is built and wired up.
    BeginBatch();
    std::unordered_map<const SceneObject*, SceneObject*> cloneOf;
    for (SceneObject* s : source) {
        // The reservation applies to the next object constructed, so nothing may be constructed
        // between this line and AddObject.
        registry::UseReservedIdForNextObject(remap[s->Id()]);
        SceneObject* o = AddObject(s->name);
        Register(o);
        o->tag = s->tag;
        o->layer = s->layer;
        o->selfActive = s->selfActive;
        o->xform.localPosition = s->xform.localPosition;
        o->xform.localRotation = s->xform.localRotation;
        o->xform.localScale = s->xform.localScale;
        // The copied root goes under the requested parent, and every other object under the clone
        // of its own source parent. That clone already exists because parents come first in
        // `source`.
        Transform* p = (s == original) ? parent : &cloneOf[s->xform.parent->owner]->xform;
        if (p != nullptr) {
            o->xform.parent = p;
            p->children.push_back(&o->xform);
            p->areChildrenStale = false;
        }
        // Template status comes from the new parent and not from the source, so cloning a template
        // into a normal place gives a normal object that can become active.
        o->isTemplate = (p != nullptr) && p->owner->isTemplate;
        bool parentActive = p == nullptr || p->owner->hierarchyActive;
        o->hierarchyActive = !o->isTemplate && parentActive && o->selfActive;
        cloneOf[s] = o;
    }
    // Components are copied in a second pass, when all objects of the copy exist. The table is
    // installed only for this stretch and must be removed before EndBatch runs user code.
    registry::SetRemap(&remap);
    for (SceneObject* s : source) {
        for (auto& c : s->components) {
            // A component already marked for destruction is not copied, and the id reserved for it
            // simply goes unused.
            if (c->destroyPending) continue;
            registry::UseReservedIdForNextObject(remap[c->Id()]);
            std::unique_ptr<Behaviour> copy = c->cloner(*c);
            // Handing the cloner on lets the copy itself be instantiated later.
            copy->cloner = c->cloner;
            cloneOf[s]->Attach(std::move(copy));
        }
    }
    registry::SetRemap(nullptr);
    EndBatch();
    return cloneOf[original];
}

SceneObject* World::Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                                Transform* parent) {
    // Passing null on leaves the error report to the other overload and avoids posing a null
    // object.
    if (original == nullptr) return Instantiate(original, parent);
    // Place the clone before its lifecycle runs, so Awake sees the final pose.
    BeginBatch();
    SceneObject* o = Instantiate(original, parent);
    o->xform.SetPosition(position);
    o->xform.SetRotation(rotation);
    // The inner Instantiate closed only a nested batch, so Awake runs here unless the caller has a
    // batch open as well. The returned pointer survives even an Awake that destroys the object,
    // since that only queues it.
    EndBatch();
    return o;
}

void World::Destroy(SceneObject* object, double delay) {
    if (object == nullptr) return;
    if (delay > 0.0) {
        // The handle is resolved when the call comes due, so an object that has gone by then is
        // ignored. The delay counts in game time, so it stretches or stalls with timeScale.
        Handle<SceneObject> h(object);
        AddDelayedCall(0, "", delay, 0.0, [this, h] {
            if (SceneObject* o = h.Get()) Destroy(o, 0.0);
        });
        return;
    }
    if (object->destroyPending) return;
    ++hierarchyVersion;
    std::vector<SceneObject*> sub;
    CollectSubtree(object, sub);
    // The whole subtree is marked at once, which hides it from the Find functions and takes its
    // components off the call lists right away, although OnDisable and OnDestroy wait for the
    // flush.
    for (SceneObject* s : sub) {
        s->destroyPending = true;
        for (auto& c : s->components) c->destroyPending = true;
        RefreshCalls(s);
    }
    // Only the top object is queued, because DestroyNow collects the subtree again. An id is
    // stored rather than a pointer, so an entry whose object has already gone can be detected and
    // skipped.
    destroyQueue.push_back(object->Id());
}

void World::Destroy(Behaviour* component, double delay) {
    if (component == nullptr) return;
    if (delay > 0.0) {
        Handle<Behaviour> h(component);
        AddDelayedCall(0, "", delay, 0.0, [this, h] {
            if (Behaviour* b = h.Get()) Destroy(b, 0.0);
        });
        return;
    }
    if (component->destroyPending) return;
    ++hierarchyVersion;
    component->destroyPending = true;
    RefreshCalls(component);
    destroyQueue.push_back(component->Id());
}

void World::KeepAcrossLoads(SceneObject* object) {
    if (object == nullptr) return;
    // The flag goes on the root because LoadSceneNow looks only at objects without a parent.
    // Keeping a child therefore keeps its entire tree.
    object->xform.Root()->owner->keepAcrossLoads = true;
}

// Scans in creation order and returns the first match. Inactive objects, templates and those
// marked for destruction are not found, and empty slots left by destroyed objects are skipped.
SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects)
        if (o && o->activeInHierarchy() && !o->destroyPending && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (o && o->activeInHierarchy() && !o->destroyPending && o->tag == tag) out.push_back(o.get());
    return out;
}

SceneObject* World::Find(std::string_view name) const {
    for (const auto& o : objects)
        if (o && o->activeInHierarchy() && !o->destroyPending && o->name == name) return o.get();
    return nullptr;
}

// Counts inactive objects and templates too. Those marked for destruction drop out at once, before
// their memory is released.
size_t World::ObjectCount() const {
    return static_cast<size_t>(std::count_if(objects.begin(), objects.end(),
                                             [](const auto& o) { return o && !o->destroyPending; }));
}

// ---------------------------------------------------------------- lifecycle

void World::BeginBatch() { ++batchDepth; }

void World::EndBatch() {
    // Only the outermost batch releases the waiting calls. With depth 2, the first EndBatch leaves
    // 1 and returns, and the second reaches 0 and goes on.
    if (--batchDepth > 0) return;
    std::vector<SceneObject*> objs;
    // The list is taken away first, so a batch opened by an Awake below starts with an empty one.
    objs.swap(batch);
    // The flags of all objects are cleared before any call runs, because EnableComponent refuses
    // an object that is still being built.
    for (SceneObject* o : objs) o->inBuildBatch = false;
    std::vector<SceneObject*> live;
    for (SceneObject* o : objs)
        if (o->hierarchyActive && !o->destroyPending) live.push_back(o);
    AwakeAndEnable(live);
}

// Every created call of `objs` (in order), then every enabled call.
void World::AwakeAndEnable(const std::vector<SceneObject*>& objs) {
    for (SceneObject* o : objs) {
        // Walked by index with the size read again each time, because Awake may attach further
        // components to the same object.
        for (size_t i = 0; i < o->components.size(); ++i) {
            Behaviour* b = o->components[i].get();
            if (!o->hierarchyActive || o->destroyPending) break;
            if (b->awoken || b->destroyPending) continue;
            // Set before the call, so that an Awake which leads back here or into EnableComponent
            // cannot run twice.
            b->awoken = true;
            b->Awake();
        }
    }
    // A separate pass, so the first OnEnable already finds the Awake calls of the whole group
    // done. The state is tested again because those calls may have hidden or destroyed objects.
    for (SceneObject* o : objs) {
        for (size_t i = 0; i < o->components.size(); ++i) {
            if (!o->hierarchyActive || o->destroyPending) break;
            EnableComponent(o->components[i].get());
        }
    }
}

// The one way to OnEnable. It does nothing when the component is already live or any condition
// fails, so callers may call it freely. A component attached outside a batch gets its Awake here
// first.
void World::EnableComponent(Behaviour* b) {
    SceneObject* o = b->owner;
    if (b->live || !b->enabled || b->destroyPending || !o->hierarchyActive || o->inBuildBatch) return;
    if (!b->awoken) {
        b->awoken = true;
        b->Awake();
        // Awake may have disabled, destroyed or hidden its own component, in which case OnEnable
        // must not follow.
        if (!b->enabled || b->destroyPending || !o->hierarchyActive) return;
    }
    // Marked live before OnEnable, so that a component disabling itself inside that call still
    // gets the matching OnDisable.
    b->live = true;
    // Start is queued once and runs in the next RunStarts. A component enabled again after it has
    // started is not queued a second time.
    if (!b->started && !b->startQueued) {
        b->startQueued = true;
        startQueue.push_back(b->Id());
    }
    b->OnEnable();
}

void World::DisableComponent(Behaviour* b) {
    // OnDisable answers only an earlier OnEnable, so a component that was never live hears
    // nothing, and repeated calls are harmless.
    if (!b->live) return;
    b->live = false;
    b->OnDisable();
}

void World::Activate(SceneObject* root) {
    ++hierarchyVersion;
    std::vector<SceneObject*> sub;
    // Mark the newly active part of the subtree first, then run the calls.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // A branch is left alone when its top is switched off itself, already active or a
        // template, so objects below a switched-off child stay inactive.
        if (!o->selfActive || o->hierarchyActive || o->isTemplate) continue;
        o->hierarchyActive = true;
        sub.push_back(o);
        auto& ch = o->xform.children;
        // Children are pushed in reverse so that they are popped in their listed order, giving
        // parent first and then siblings in sequence.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->owner);
    }
    std::vector<SceneObject*> ready;
    for (SceneObject* o : sub) {
        RefreshCalls(o);
        // Objects still in a build batch get their flags now but leave their calls to EndBatch.
        if (!o->inBuildBatch) ready.push_back(o);
    }
    AwakeAndEnable(ready);
}

void World::Deactivate(SceneObject* root) {
    ++hierarchyVersion;
    std::vector<SceneObject*> sub;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->hierarchyActive) continue;
        o->hierarchyActive = false;
        sub.push_back(o);
        auto& ch = o->xform.children;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->owner);
    }
    // The whole subtree is already marked inactive here. Components leave the call lists and
    // sequences stop before the first OnDisable, so user code sees a consistent state.
    for (SceneObject* o : sub) RefreshCalls(o);
    for (SceneObject* o : sub) StopSequencesOf(o);
    for (SceneObject* o : sub)
        for (size_t i = 0; i < o->components.size(); ++i) DisableComponent(o->components[i].get());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, std::function<void(World&)> builder) {
    scenes[buildIndex] = {std::move(name), std::move(builder)};
}

void World::LoadScene(int buildIndex) {
    if (scenes.find(buildIndex) == scenes.end()) {
        Log::Error("scene", "no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Only noted here and carried out in EndFrame, so the running frame finishes in the old scene.
    // A later valid request in the same frame replaces this one, while an unknown index leaves it
    // standing.
    pendingScene = buildIndex;
}

std::string World::ActiveSceneName() const {
    auto it = scenes.find(activeScene);
    return it == scenes.end() ? std::string() : it->second.name;
}

void World::LoadSceneNow(int buildIndex) {
    auto it = scenes.find(buildIndex);
    if (it == scenes.end()) {
        Log::Error("scene", "no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Single mode: everything not kept goes, with its calls, before the new scene is built.
    for (auto& o : objects)
        if (o && !o->xform.parent && !o->keepAcrossLoads) Destroy(o.get());
    // The old scene's OnDisable and OnDestroy calls finish while its index is still the active
    // one.
    FlushDestroys();
    // Must precede the build, because Register stamps each new object with the active scene.
    activeScene = buildIndex;
    BeginBatch();
    it->second.build(*this);
    EndBatch();
}

// ---------------------------------------------------------------- the frame loop

void World::Step() {
    Clock& c = clock;
    // The first step runs at time zero: the delta is set, but no clock advances. From the second
    // step on, timeScale affects game time and the fixed-step accumulator, while real time always
    // gains a full frame step.
    if (c.frameCount > 0) {
        c.deltaGameTicks = std::llround(static_cast<double>(c.frameStepTicks) * c.timeScale);
        c.gameTicks += c.deltaGameTicks;
        c.realTicks += c.frameStepTicks;
        c.accumulator += c.deltaGameTicks;
    } else {
        c.deltaGameTicks = std::llround(static_cast<double>(c.frameStepTicks) * c.timeScale);
    }
    ++c.frameCount;
    float dt = static_cast<float>(Clock::ToSeconds(c.deltaGameTicks));
    // Moves the average a fifth of the way to the new delta. From 0.020 with a delta of 0.030 it
    // becomes 0.022.
    c.smoothDelta += (dt - c.smoothDelta) * 0.2f;

    RunStarts();                                         // 1. first-frame calls
    // The count is taken before the loop, so a system created during the pass joins from the next
    // one.
    for (size_t i = 0, n = systems.size(); i < n; ++i) systems[i]->SampleInput();  // 2. input
    RunFixedSteps();                                     // 3. physics
    RunUpdates(kUpdateCalls, &Behaviour::Update);        // 4. per-frame calls
    ResumeSequences(false);                              // 5. sequences
    RunDelayedCalls();                                   // 6. delayed calls
    for (size_t i = 0, n = systems.size(); i < n; ++i) systems[i]->AdvanceTweens(dt);  // 7. tweens
    RunUpdates(kLateUpdateCalls, &Behaviour::LateUpdate);  // 8. late per-frame calls
    EndFrame();                                          // 9. destroys, then a scene load
}

void World::RunFor(double seconds) {
    // Measured in real time, so it ends even when timeScale is 0. In a fresh world the first Step
    // advances nothing, so running for exactly one frame step takes two calls.
    int64_t end = clock.realTicks + Clock::ToTicks(seconds);
    while (clock.realTicks < end) Step();
}

void World::RunStarts() {
    std::vector<uint64_t> queue;
    // Taking the queue away means a component enabled by a Start below waits for the next frame's
    // pass.
    queue.swap(startQueue);
    for (uint64_t id : queue) {
        auto* b = static_cast<Behaviour*>(registry::Lookup(id));
        if (b == nullptr) continue;
        // Cleared even when Start is not run now. A component that is inactive at this moment is
        // queued again by EnableComponent when it next comes alive.
        b->startQueued = false;
        if (b->started || !b->IsActiveAndEnabled()) continue;
        b->started = true;
        // Having started is a condition for the call lists, so this adds the component in time for
        // this frame's update passes, and before Start can change its state again.
        RefreshCalls(b);
        b->Start();
    }
}

void World::RunFixedSteps() {
    Clock& c = clock;
    // Whole steps are taken and the rest is carried over. With 2.5 steps accumulated, two run and
    // half a step waits for a later frame. At timeScale 0 nothing accumulates.
    while (c.accumulator >= Clock::kFixedStepTicks) {
        c.accumulator -= Clock::kFixedStepTicks;
        c.fixedGameTicks += Clock::kFixedStepTicks;
        ++c.fixedStepCount;
        c.inFixedStep = true;
        RunUpdates(kFixedUpdateCalls, &Behaviour::FixedUpdate);
        // Contact calls may create a system (a first tween, a first clip at a point): it joins the
        // next pass, and the count is fixed so the growing list is never walked.
        for (size_t i = 0, n = systems.size(); i < n; ++i)
            systems[i]->PhysicsStep(static_cast<float>(Clock::ToSeconds(Clock::kFixedStepTicks)));
        c.inFixedStep = false;
        ResumeSequences(true);
    }
}

void World::RunUpdates(Phase phase, void (Behaviour::*call)()) {
    // Only components taking the call are on the list, in attach order. One that joins during
    // the pass is called in it if its turn has not come yet (it walks in from `ahead`); one that
    // leaves is skipped. Components attached during the pass are not started, so not listed.
    CallList& list = callLists[phase];
    const auto bit = static_cast<uint8_t>(1u << phase);
    // Those that joined since the last pass are put in place before the walk, since merging shifts
    // indexes and cannot be done during it.
    MergeCalls(phase, list.joining);
    list.inPass = true;
    size_t i = 0;
    size_t a = 0;
    for (;;) {
        // Both lists may grow during a call, so their sizes are read again each time.
        Behaviour* b = nullptr;
        // Takes whichever list has the lower attach order next. With items 1, 5, 9 and the walk at
        // 5, a component of order 7 joining now lands in `ahead` and is called before 9, whereas
        // order 3 waits for the next pass.
        if (a < list.ahead.size() && (i >= list.items.size() || list.ahead[a].order < list.items[i].order)) {
            const CallEntry& e = list.ahead[a++];
            // One waiting ahead may have left again before its turn.
            if (e.b == nullptr || (e.b->calledPhases & bit) == 0) continue;
            // The pointer is copied out because the call may grow the vector and leave `e`
            // dangling.
            b = e.b;
            // Tells JoinCalls how far the pass has come, and so whether a newcomer's turn has
            // already gone by.
            list.cursor = e.order;
        } else if (i < list.items.size()) {
            const CallEntry& e = list.items[i++];
            if (!e.isCalled) continue;
            b = e.b;
            list.cursor = e.order;
        } else {
            break;
        }
        assert(b->started && b->enabled && !b->asleep && !b->destroyPending && b->owner->hierarchyActive);
        (b->*call)();
    }
    list.inPass = false;
    list.cursor = 0;
    MergeCalls(phase, list.ahead);
}

void World::RefreshCalls(SceneObject* o) {
    for (size_t i = 0; i < o->components.size(); ++i) RefreshCalls(o->components[i].get());
}

void World::RefreshCalls(Behaviour* b) {
    // Recomputes the cached state from the component's flags, so it has to run after any of them
    // changes. Being active does not need `started`, but taking phase calls does.
    b->activeAndEnabled = b->enabled && !b->destroyPending && b->owner != nullptr && b->owner->hierarchyActive;
    const bool takes = b->started && b->enabled && !b->asleep && !b->destroyPending && b->owner != nullptr &&
                       b->owner->hierarchyActive;
    constexpr uint8_t kEveryPhase = kFixedUpdatePhase | kUpdatePhase | kLateUpdatePhase;
    const uint8_t want = takes ? static_cast<uint8_t>(b->phases & kEveryPhase) : 0;
    if (b->calledPhases == want) return;
    for (int k = 0; k < kPhaseCount; ++k) {
        const auto bit = static_cast<uint8_t>(1u << k);
        const bool on = (b->calledPhases & bit) != 0;
        // Only phases whose state differs are touched, so one that stays on keeps its entry and
        // its place.
        if (on == ((want & bit) != 0)) continue;
        if (on) {
            b->calledPhases &= static_cast<uint8_t>(~bit);
            // The entry stays behind as a hole so that nothing shifts under a running pass. A
            // negative slot means the component is still waiting to be merged, and MergeCalls will
            // drop it because its bit is now off.
            if (const int32_t slot = b->callSlot[k]; slot >= 0) {
                callLists[k].items[static_cast<size_t>(slot)].isCalled = 0;
                ++callLists[k].holes;
            }
        } else {
            JoinCalls(b, k);
        }
    }
}

void World::JoinCalls(Behaviour* b, int phase) {
    CallList& list = callLists[phase];
    const auto bit = static_cast<uint8_t>(1u << phase);
    b->calledPhases |= bit;
    if (const int32_t slot = b->callSlot[phase]; slot >= 0) {  // its entry is still there
        list.items[static_cast<size_t>(slot)].isCalled = 1;
        --list.holes;
        return;
    }
    // It joined, left and joined again while waiting. The bit set above revives the waiting entry,
    // and a second one would cause two calls per pass.
    if ((b->joiningPhases & bit) != 0) return;  // already waiting to be merged in
    const CallEntry e{.order = b->attachOrder, .b = b};
    // The common case: a newly attached component has the highest order and goes at the end
    // without sorting. After a last order of 40, order 41 is appended, while order 12 has to wait
    // for a merge.
    if (list.items.empty() || list.items.back().order < e.order) {
        b->callSlot[phase] = static_cast<int32_t>(list.items.size());
        list.items.push_back(e);
        return;
    }
    b->joiningPhases |= bit;
    if (list.inPass && e.order > list.cursor) {
        // Kept sorted on insertion because RunUpdates reads it in order while it grows.
        auto at = std::upper_bound(list.ahead.begin(), list.ahead.end(), e.order,
                                   [](uint64_t order, const CallEntry& x) { return order < x.order; });
        list.ahead.insert(at, e);
    } else {
        list.joining.push_back(e);
    }
}

// Moves waiting entries into the ordered list and rewrites the slots that shift. Indexes change,
// so this must not run while the same list is being walked.
void World::MergeCalls(int phase, std::vector<CallEntry>& from) {
    if (from.empty()) return;
    CallList& list = callLists[phase];
    const auto bit = static_cast<uint8_t>(1u << phase);
    // Those that left again while waiting are dropped here.
    size_t kept = 0;
    for (const CallEntry& e : from) {
        if (e.b == nullptr) continue;
        e.b->joiningPhases &= static_cast<uint8_t>(~bit);
        if ((e.b->calledPhases & bit) != 0) from[kept++] = e;
    }
    from.resize(kept);
    if (from.empty()) return;
    auto byOrder = [](const CallEntry& x, const CallEntry& y) { return x.order < y.order; };
    std::sort(from.begin(), from.end(), byOrder);
    // Everything before the first new order stays put. Merging order 5 into 2, 4, 8, 9 gives
    // `first` = 2, so only the tail becomes 5, 8, 9 and only slots 2 to 4 are rewritten.
    const auto first = static_cast<size_t>(
        std::lower_bound(list.items.begin(), list.items.end(), from.front(), byOrder) - list.items.begin());
    const auto middle = static_cast<std::ptrdiff_t>(list.items.size());
    list.items.insert(list.items.end(), from.begin(), from.end());
    std::inplace_merge(list.items.begin() + static_cast<std::ptrdiff_t>(first), list.items.begin() + middle,
                       list.items.end(), byOrder);
    for (size_t i = first; i < list.items.size(); ++i)
        if (Behaviour* b = list.items[i].b) b->callSlot[phase] = static_cast<int32_t>(i);
    from.clear();
}

void World::Enlist(Behaviour* b) {
    // Orders only grow and are not reused, so they fix the call order among components for good.
    b->attachOrder = nextAttachOrder++;
    b->rosterSlot = static_cast<int32_t>(everyComponent.items.size());
    everyComponent.items.push_back(b);
}

void World::Delist(Behaviour* b) {
    if (b->rosterSlot >= 0) {
        everyComponent.items[static_cast<size_t>(b->rosterSlot)] = nullptr;
        ++everyComponent.holes;
        b->rosterSlot = -1;
    }
    for (int k = 0; k < kPhaseCount; ++k) {
        CallList& list = callLists[k];
        const auto bit = static_cast<uint8_t>(1u << k);
        if (int32_t& slot = b->callSlot[k]; slot >= 0) {
            // A phase already switched off was counted as a hole by RefreshCalls, so only one
            // still on is counted here. Counting twice would make compaction run too early.
            if ((b->calledPhases & bit) != 0) ++list.holes;
            list.items[static_cast<size_t>(slot)].isCalled = 0;
            list.items[static_cast<size_t>(slot)].b = nullptr;
            slot = -1;
        }
        // Only one that joined during this flush still waits here (the flush merges them first).
        if ((b->joiningPhases & bit) != 0) {
            for (CallEntry& e : list.joining)
                if (e.b == b) e.b = nullptr;
            for (CallEntry& e : list.ahead)
                if (e.b == b) e.b = nullptr;
        }
    }
    b->calledPhases = 0;
    b->joiningPhases = 0;
}

void World::CompactLists() {
    // A list is compacted once a quarter of it is holes, so a destroy (or a component leaving its
    // calls) costs what it removes (amortised) rather than a walk over the whole world. Order is kept.
    auto due = [](size_t holes, size_t size) { return holes > 0 && holes * 4 >= size; };
    if (due(everyComponent.holes, everyComponent.items.size())) {
        auto& items = everyComponent.items;
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            Behaviour* b = items[i];
            if (b == nullptr) continue;
            b->rosterSlot = static_cast<int32_t>(kept);
            items[kept++] = b;
        }
        items.resize(kept);
        everyComponent.holes = 0;
    }
    for (int k = 0; k < kPhaseCount; ++k) {
        CallList& list = callLists[k];
        if (list.inPass || !due(list.holes, list.items.size())) continue;
        size_t kept = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            const CallEntry e = list.items[i];
            if (e.b == nullptr) continue;
            // A component that merely left gives up its place here. If it takes calls again,
            // JoinCalls treats it as a newcomer and merges it back by attach order.
            if (!e.isCalled) {
                e.b->callSlot[k] = -1;
                continue;
            }
            e.b->callSlot[k] = static_cast<int32_t>(kept);
            list.items[kept++] = e;
        }
        list.items.resize(kept);
        list.holes = 0;
    }
    if (due(objectHoles, objects.size())) {
        size_t kept = 0;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i]) continue;
            // Kept in step with the move below, because DestroyNow finds the owning pointer
            // through this index.
            objects[i]->worldSlot = kept;
            if (kept != i) objects[kept] = std::move(objects[i]);
            ++kept;
        }
        objects.resize(kept);
        objectHoles = 0;
    }
}

void World::RaisePause(bool paused) {
    const std::vector<Behaviour*>& items = everyComponent.items;
    // Components attached by one of these calls lie beyond the count and are not told. The list
    // itself may still grow, so it is indexed and not iterated.
    size_t count = items.size();
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* b = items[i]; b && b->IsActiveAndEnabled()) b->OnApplicationPause(paused);
    // Saved after the calls, so that values written in OnApplicationPause are included. Resuming
    // saves nothing.
    if (paused) store->Save();
}

void World::RaiseFocus(bool focused) {
    const std::vector<Behaviour*>& items = everyComponent.items;
    size_t count = items.size();
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* b = items[i]; b && b->IsActiveAndEnabled()) b->OnApplicationFocus(focused);
    if (!focused) store->Save();
}

void World::RaiseQuit() {
    const std::vector<Behaviour*>& items = everyComponent.items;
    size_t count = items.size();
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* b = items[i]; b && b->IsActiveAndEnabled()) b->OnApplicationQuit();
    store->Save();
}

void World::EndFrame() {
    FlushDestroys();
    if (pendingScene >= 0) {
        int index = pendingScene;
        // Cleared before loading, so that a LoadScene made while the new scene is built or
        // awakened is kept for the end of the next frame.
        pendingScene = -1;
        LoadSceneNow(index);
    }
    // Uses real time, so the store keeps its pace while the game is slowed or stopped.
    store->Tick(Clock::ToSeconds(clock.realTicks));
}

void World::FlushDestroys() {
    // Components waiting to join a call list are merged in (or dropped) first, so a destroy
    // finds its entries through its own slots. Destroys queued by OnDisable / OnDestroy calls
    // are handled in the same flush.
    for (int k = 0; k < kPhaseCount; ++k)
        if (!callLists[k].inPass) MergeCalls(k, callLists[k].joining);
    // Repeats until no round queues more, so a chain of destroys started by OnDestroy ends within
    // this flush.
    while (!destroyQueue.empty()) {
        std::vector<uint64_t> queue;
        queue.swap(destroyQueue);
        for (uint64_t id : queue) {
            Object* target = registry::Lookup(id);
            if (target == nullptr) continue;
            if (auto* o = dynamic_cast<SceneObject*>(target)) DestroyNow(o);
            else if (auto* b = dynamic_cast<Behaviour*>(target)) DestroyComponentNow(b);
        }
    }
    CompactLists();
}

void World::DestroyComponentNow(Behaviour* b) {
    SceneObject* o = b->owner;
    DisableComponent(b);
    // A component whose Awake never ran gets no OnDestroy either.
    if (b->awoken) b->OnDestroy();
    namedSequences.erase(b->Id());
    if (o->hostedSequences > 0)
        for (size_t i = 0; i < sequences.size(); ++i)
            if (sequences[i].hostId == b->Id()) StopSequence(i);
    // Its delayed calls are dropped when they come up, as for a destroyed object.
    Delist(b);
    auto& comps = o->components;
    // This frees the component, so its sequences and list entries must be gone by now and `b` must
    // not be used afterwards.
    comps.erase(std::remove_if(comps.begin(), comps.end(), [b](const auto& c) { return c.get() == b; }),
                comps.end());
}

void World::DestroyNow(SceneObject* object) {
    std::vector<SceneObject*> sub;
    CollectSubtree(object, sub);
    // Each stage covers the whole subtree before the next begins, so every OnDisable comes before
    // the first OnDestroy, and all components still exist during both.
    for (SceneObject* s : sub) {
        StopSequencesOf(s);
        for (auto& c : s->components) DisableComponent(c.get());
    }
    for (SceneObject* s : sub)
        for (auto& c : s->components)
            if (c->awoken) c->OnDestroy();
    // Delayed calls of these components are not searched for: a due call whose owner is gone
    // is dropped when it comes up (RunDelayedCalls), so the destroy costs what it destroys.
    for (SceneObject* s : sub) {
        for (auto& c : s->components) {
            if (!namedSequences.empty()) namedSequences.erase(c->Id());
            Delist(c.get());
        }
        for (size_t i = 0, n = systems.size(); i < n; ++i) systems[i]->OnObjectDestroyed(s);
    }
    // Detaches the subtree from a surviving parent, whose child list would otherwise keep a
    // pointer to freed memory.
    object->xform.SetParent(nullptr, false);
    // Children first, so no object outlives its parent's transform.
    for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
        SceneObject* s = *it;
        std::unique_ptr<SceneObject>& owned = objects[s->worldSlot];
        assert(owned.get() == s);
        // The slot is left empty instead of being erased, so the `worldSlot` of other objects
        // stays right until CompactLists runs.
        owned.reset();
        ++objectHoles;
    }
}

// ---------------------------------------------------------------- sequences

SequenceId World::StartSequence(Behaviour* host, Sequence sequence, std::string_view name) {
    if (!sequence.IsValid()) return {};
    if (host == nullptr || !host->owner->hierarchyActive || host->destroyPending) {
        Log::Warning("sequence", "refused to start '" + std::string(name) + "' on a hidden or destroyed object" +
                                     (host ? " (" + host->owner->name + ")" : std::string()));
        return {};
    }
    RunningSequence r;
    r.id = nextSequenceId++;
    r.hostId = host->Id();
    r.hostObject = host->owner;
    r.name = std::string(name);
    // The record now owns the coroutine frame, which is destroyed by Resume when it ends, by
    // StopSequence or by the world's destructor.
    r.co = sequence.Release();
    sequences.push_back(std::move(r));
    // Must be balanced by exactly one decrement, in Resume or StopSequence, since StopSequencesOf
    // trusts this count to end its search early.
    ++host->owner->hostedSequences;
    uint64_t id = sequences.back().id;
    // The sequence runs at once up to its first wait, before the caller gets the id. It may thus
    // have finished already, which is why the id was copied out beforehand.
    Resume(sequences.size() - 1);
    return {id};
}

void World::Resume(size_t index) {
    Sequence::CoHandle co = sequences[index].co;
    uint64_t id = sequences[index].id;
    // Cleared so that a wait left from last time is not taken for a new one. The sequence fills it
    // in when it suspends.
    co.promise().wait = {};
    sequences[index].running = true;
    // While this is above zero finished records are not erased, so the search after the resume is
    // certain to find this one.
    ++runningSequences;
    co.resume();
    --runningSequences;
    // The vector may have grown while the sequence ran; find the record again.
    auto it = std::find_if(sequences.begin(), sequences.end(), [id](const auto& s) { return s.id == id; });
    it->running = false;
    const WaitState& w = co.promise().wait;
    it->waitKind = w.kind;
    it->waitTick = w.kind == WaitKind::GameTicks || w.kind == WaitKind::RealTicks ? w.dueTick : w.frameMarker;
    if (co.done() || it->finished) {
        // If the sequence was stopped while it ran, StopSequence has already lowered the count,
        // and only the frame remains to be destroyed.
        if (!it->finished) --it->hostObject->hostedSequences;
        co.destroy();
        it->co = nullptr;
        it->finished = true;
    }
}

void World::StopSequence(size_t index) {
    RunningSequence& s = sequences[index];
    if (s.finished) return;
    // The record is only flagged and stays in the vector, so callers looping over indexes are not
    // disturbed. ResumeSequences removes it later.
    s.finished = true;
    --s.hostObject->hostedSequences;
    // A sequence that stops itself (or an outer one) is destroyed once it suspends.
    if (!s.running && s.co) {
        s.co.destroy();
        s.co = nullptr;
    }
}

void World::StopSequencesOf(const SceneObject* object) {
    // Most objects host none, so hiding or destroying a large subtree costs what it holds.
    for (size_t i = 0; i < sequences.size() && object->hostedSequences > 0; ++i)
        if (sequences[i].hostObject == object) StopSequence(i);
}

void World::ResumeSequences(bool fixedStepOnly) {
    // Sequences started during this pass have already run to their first wait, so they are first
    // considered in the next one.
    size_t count = sequences.size();
    for (size_t i = 0; i < count; ++i) {
        // This reference is good only until a sequence resumes, as that may grow the vector.
        // Resume therefore takes the index.
        RunningSequence& s = sequences[i];
        if (s.finished || s.running || !s.co) continue;
        bool ready = false;
        switch (s.waitKind) {
            case WaitKind::None: ready = !fixedStepOnly; break;
            case WaitKind::GameTicks: ready = !fixedStepOnly && clock.gameTicks >= s.waitTick; break;
            case WaitKind::RealTicks: ready = !fixedStepOnly && clock.realTicks >= s.waitTick; break;
            // With a marker of 7 the sequence goes on once frameCount reaches 8. The strict
            // comparison keeps it from resuming twice in one frame.
            case WaitKind::NextFrame: ready = !fixedStepOnly && clock.frameCount > s.waitTick; break;
            case WaitKind::FixedStep: ready = fixedStepOnly && clock.fixedStepCount > s.waitTick; break;
            case WaitKind::Until: {
                const WaitState& w = s.co.promise().wait;
                ready = !fixedStepOnly && w.condition && w.condition();
                break;
            }
        }
        if (ready) Resume(i);
    }
    // Erasing shifts indexes and drops records, so it waits until no sequence is running further
    // up the stack. Those that finish in a fixed step stay until the per-frame pass.
    if (!fixedStepOnly && runningSequences == 0)
        std::erase_if(sequences, [](const RunningSequence& s) { return s.finished && !s.running; });
}

// ---------------------------------------------------------------- delayed calls

void World::AddDelayedCall(uint64_t ownerId, std::string_view name, double delay, double rate,
                           std::function<void()> call) {
    DelayedCall d;
    d.ownerId = ownerId;
    d.name = std::string(name);
    // A negative delay counts as zero, making the call due at the next RunDelayedCalls.
    d.due = clock.gameTicks + std::max<int64_t>(0, Clock::ToTicks(delay));
    // Zero means a single call, so a positive rate too small for one tick is raised to 1 and still
    // repeats.
    d.rate = rate > 0.0 ? std::max<int64_t>(1, Clock::ToTicks(rate)) : 0;
    // Serves both as the tie-break between equal due ticks and as the identity by which
    // RunDelayedCalls finds the record again.
    d.order = nextCallOrder++;
    d.call = std::move(call);
    earliestDelayedDue = std::min(earliestDelayedDue, d.due);
    delayedCalls.push_back(std::move(d));
}

void World::RunDelayedCalls() {
    // Until the earliest due tick nothing runs, so the list is not walked.
    if (clock.gameTicks < earliestDelayedDue) return;
    // A sorted snapshot of what is due now. Calls added while it is worked through wait for a
    // later frame, even with no delay.
    std::vector<std::pair<std::pair<int64_t, uint64_t>, uint64_t>> due;  // ((due, order), order)
    for (const auto& d : delayedCalls)
        if (!d.done && d.due <= clock.gameTicks) due.push_back({{d.due, d.order}, d.order});
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        uint64_t order = entry.second;
        auto find = [&] {
            return std::find_if(delayedCalls.begin(), delayedCalls.end(),
                                [order](const DelayedCall& d) { return d.order == order; });
        };
        auto it = find();
        // An earlier call in this round may have marked this one as done.
        if (it == delayedCalls.end() || it->done) continue;
        if (it->ownerId != 0) {
            auto* owner = static_cast<Behaviour*>(registry::Lookup(it->ownerId));
            if (owner == nullptr || owner->destroyPending) {
                it->done = true;
                continue;
            }
        }
        // Moved out so that the callable stays put while it runs, even if it adds delayed calls
        // and the vector reallocates.
        std::function<void()> call = std::move(it->call);
        // Marked before the call, so a single call is finished whatever happens to the list
        // meanwhile.
        if (it->rate == 0) it->done = true;
        call();
        it = find();  // the list may have grown during the call
        if (it == delayedCalls.end() || it->done) continue;
        it->call = std::move(call);
        // With due 100 and rate 30, a run at tick 110 sets 130. At tick 175 that would already be
        // past, so the next is 205 and the missed rounds are skipped.
        it->due += it->rate;
        if (it->due <= clock.gameTicks) it->due = clock.gameTicks + it->rate;  // no catch-up
    }
    std::erase_if(delayedCalls, [](const DelayedCall& d) { return d.done; });
    // Worked out afresh from what remains. An empty list leaves the maximum, so later frames
    // return at once until AddDelayedCall lowers it.
    earliestDelayedDue = std::numeric_limits<int64_t>::max();
    for (const DelayedCall& d : delayedCalls) earliestDelayedDue = std::min(earliestDelayedDue, d.due);
}

}  // namespace engine
