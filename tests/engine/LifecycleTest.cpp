/*
 * These tests pin down when an engine World calls its components: the order of the calls, what
 * hiding, disabling, sleeping or destroying does to them, and how sequences, cloning and scene
 * loads behave. Most build a small scene through LoadScene, attach probes that write a line per
 * call into a shared Journal, advance frames with Step, and compare the journal with an exact
 * expected list. The journal keeps growing until it is cleared, so where Clear stands decides
 * which calls a comparison covers.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "support/Probe.h"

using engine::SceneObject;
using engine::World;
using Lines = std::vector<std::string>;

namespace {
// Builds scene 0 with `build` and loads it.
void LoadScene(World& world, std::function<void(World&)> build) {
    // The builder runs inside LoadSceneNow, so the locals it captures by reference are filled in
    // by the time this helper returns.
    world.RegisterScene(0, "Test", std::move(build));
    world.LoadSceneNow(0);
}
}  // namespace

TEST(Lifecycle, SceneLoadRunsEveryAwakeThenEveryEnableBeforeAnyStart) {
    World world;
    Journal j;
    LoadScene(world, [&](World& w) {
        SceneObject* a = w.CreateObject("A");
        AddProbe(a, j);
        SceneObject* b = w.CreateObject("B", a);
        AddProbe(b, j);
    });
    // These four lines come from the load itself, before any frame. Grouping by phase shows here:
    // B wakes before A is enabled, although A is B's parent.
    EXPECT_EQ(j.lines, (Lines{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
    world.Step();
    // The journal was not cleared, so the list repeats the load's four lines, and the frame added
    // only the two starts.
    EXPECT_EQ(j.lines, (Lines{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable", "A.Start", "B.Start"}));
}

TEST(Lifecycle, ObjectHiddenAtLoadIsCreatedAndStartedOnlyOnceShown) {
    World world;
    Journal j;
    SceneObject* hidden = nullptr;
    LoadScene(world, [&](World& w) {
        hidden = w.CreateObject("H");
        AddProbe(hidden, j);
        // Hidden while the builder is still running, before any Awake, so the load has nothing to
        // call on it.
        hidden->SetActive(false);
    });
    world.Step();
    EXPECT_TRUE(j.lines.empty());
    hidden->SetActive(true);
    // Both calls are made inside SetActive, with no frame in between; only Start waits for the
    // next Step.
    EXPECT_EQ(j.lines, (Lines{"H.Awake", "H.OnEnable"}));
    world.Step();
    EXPECT_EQ(j.lines.back(), "H.Start");
}

TEST(Lifecycle, HidingCascadesDisableSynchronouslyOverTheActiveSubtree) {
    World world;
    Journal j;
    SceneObject* root = nullptr;
    LoadScene(world, [&](World& w) {
        root = w.CreateObject("R");
        AddProbe(root, j);
        SceneObject* child = w.CreateObject("C", root);
        AddProbe(child, j);
        SceneObject* hiddenChild = w.CreateObject("D", root);
        AddProbe(hiddenChild, j);
        // D is hidden in its own right, so it is already outside the active subtree. Neither
        // hiding nor showing the root may produce a line for it.
        hiddenChild->SetActive(false);
    });
    world.Step();
    // Drops the load and start lines, so each list below holds just what a single SetActive call
    // caused before it returned.
    j.Clear();
    root->SetActive(false);
    EXPECT_EQ(j.lines, (Lines{"R.OnDisable", "C.OnDisable"}));
    j.Clear();
    root->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"R.OnEnable", "C.OnEnable"}));
}

TEST(Lifecycle, StartsRunInTheOrderComponentsBecameEnabled) {
    World world;
    Journal j;
    Probe* first = nullptr;
    Probe* second = nullptr;
    LoadScene(world, [&](World& w) {
        first = AddProbe(w.CreateObject("First"), j);
        second = AddProbe(w.CreateObject("Second"), j);
        first->SetEnabled(false);
        second->SetEnabled(false);
    });
    // Enabled in the reverse of creation order, so a start order that followed creation would fail
    // the check.
    second->SetEnabled(true);
    first->SetEnabled(true);
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"Second.Start", "First.Start"}));
}

TEST(Lifecycle, ObjectThatHidesItselfFinishesTheCallAndGetsNoMoreThatFrame) {
    World world;
    Journal j;
    int updatesAfterHide = 0;
    LoadScene(world, [&](World& w) {
        SceneObject* o = w.CreateObject("Self");
        Probe* p = AddProbe(o, j);
        // The hook hides its own object in the middle of its update, then writes a line to prove
        // that the running call is not cut short.
        p->onUpdate = [&](Probe& self) {
            self.gameObject()->SetActive(false);
            j.Add("after hide");
        };
        // A second probe on the same object, attached after the first, so its update turn would
        // come after the hide. It must get neither Update nor LateUpdate in that frame.
        Probe* late = AddProbe(o, j, "Late");
        late->logUpdates = true;
        late->onUpdate = [&](Probe&) { ++updatesAfterHide; };
    });
    world.Step();
    EXPECT_EQ(updatesAfterHide, 0);
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "after hide"), j.lines.end());
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "Late.LateUpdate"), 0);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
    World world;
    Journal j;
    engine::Handle<SceneObject> handle;
    engine::Handle<Probe> probe;
    LoadScene(world, [&](World& w) {
        SceneObject* o = w.CreateObject("Doomed");
        probe = AddProbe(o, j);
        probe->logUpdates = true;
        // Destroys the object from within its own update. The handles are checked only after the
        // frame ends, when they must read as empty.
        probe->onUpdate = [&](Probe& self) { engine::Destroy(self.gameObject()); };
        handle = o;
    });
    world.Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
    // Teardown is the last thing in the frame, yet the pending destroy already holds back
    // LateUpdate, as the next check shows.
    EXPECT_EQ(j.lines.back(), "Doomed.OnDestroy");
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "Doomed.LateUpdate"), 0);
    world.Step();  // a dead handle in a list is safe to hold and read
    std::vector<engine::Handle<SceneObject>> list{handle};
    EXPECT_EQ(list[0].Get(), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsGameTime) {
    World world;
    engine::Handle<SceneObject> handle;
    LoadScene(world, [&](World& w) { handle = w.CreateObject("Later"); });
    world.Destroy(handle.Get(), 0.5);
    // 0.45 is short of the 0.5 delay, so the object must still exist. Another 0.1 makes 0.55 and
    // it must be gone; the 0.05 on either side keeps both checks off the exact boundary.
    world.RunFor(0.45);
    EXPECT_TRUE(handle);
    world.RunFor(0.1);
    EXPECT_FALSE(handle);
}

namespace {
// Holds one handle of each kind that cloning must tell apart: to an object within the template, to
// an object outside it, and to the component itself. The awake counter shows which copies have
// been run.
struct Linker : engine::Behaviour {
    engine::Handle<SceneObject> inside;
    engine::Handle<SceneObject> outside;
    engine::Handle<Linker> self;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};
}  // namespace

TEST(Instantiate, CloneRemapsReferencesInsideTheTemplateAndKeepsOutsideOnes) {
    World world;
    SceneObject* outside = nullptr;
    SceneObject* templ = nullptr;
    LoadScene(world, [&](World& w) {
        outside = w.CreateObject("Outside");
        templ = w.CreateTemplate("Ship");
        SceneObject* deck = w.CreateObject("Deck", templ);
        Linker* l = templ->AddComponent<Linker>();
        l->inside = deck;
        l->outside = outside;
        l->self = l;
    });
    EXPECT_EQ(templ->GetComponent<Linker>()->awakeCount, 0);  // templates never run
    SceneObject* clone = world.Instantiate(templ, {3, 0, 4}, engine::Quat::Identity());
    Linker* c = clone->GetComponent<Linker>();
    // Awake has run once by the time Instantiate returns. The template's own count was 0, so
    // nothing carried over from it.
    EXPECT_EQ(c->awakeCount, 1);
    // The handle must lead to the clone's own Deck, not to the template's, to which it was set.
    EXPECT_EQ(c->inside.Get(), clone->transform().Find("Deck")->gameObject());
    EXPECT_EQ(c->outside.Get(), outside);
    EXPECT_EQ(c->self.Get(), c);
    EXPECT_EQ(clone->transform().Position(), (engine::Vec3{3, 0, 4}));
    // The template's Linker was created first, so getting the clone's here shows that the search
    // leaves templates out.
    EXPECT_EQ(world.FindFirst<Linker>(), c);
}

TEST(Scenes, SingleLoadAtEndOfFrameKeepsOnlyObjectsMarkedToSurvive) {
    World world;
    Journal j;
    engine::Handle<SceneObject> kept, dropped;
    world.RegisterScene(0, "Boot", [&](World& w) {
        kept = w.CreateObject("Kept");
        AddProbe(kept.Get(), j);
        // The mark is the sole difference that matters between the two objects: Kept outlives the
        // load of scene 1 and Dropped does not.
        w.KeepAcrossLoads(kept.Get());
        dropped = w.CreateObject("Dropped");
    });
    world.RegisterScene(1, "Park", [&](World& w) { w.CreateObject("ParkRoot"); });
    world.LoadSceneNow(0);
    world.Step();
    // This only requests the load; the switch happens at the end of the next Step, unlike
    // LoadSceneNow above.
    world.LoadScene(1);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);  // not before the end of the frame
    world.Step();
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.ActiveSceneName(), "Park");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_NE(world.Find("ParkRoot"), nullptr);
    // Survival means the same object carried on, not one destroyed and made again, so no OnDestroy
    // line may appear.
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "Kept.OnDestroy"), 0);
}

TEST(Scenes, UnknownBuildIndexIsLoggedAndIgnored) {
    World world;
    engine::LogCapture log;
    world.RegisterScene(0, "Only", [](World& w) { w.CreateObject("X"); });
    world.LoadSceneNow(0);
    world.LoadScene(7);
    // A requested load takes effect at the end of a frame, so a frame must pass before the
    // unchanged scene index means anything.
    world.Step();
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    EXPECT_TRUE(log.Contains("build index 7", engine::LogLevel::Error));
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    World world({.fps = 50});  // one fixed step per frame
    Journal j;
    LoadScene(world, [&](World& w) {
        Probe* p = AddProbe(w.CreateObject("P"), j);
        p->logUpdates = true;
        p->onStart = [&](Probe& self) {
            self.Invoke("Call", 0.0, [&] { j.Add("P.Delayed"); });
            // The journal is passed as a parameter instead of being captured. The closure is a
            // temporary that is gone once this statement ends, while the coroutine resumes a frame
            // later; parameters are kept in the coroutine's own frame, captures are not.
            self.StartSequence([](Journal& jr) -> engine::Sequence {
                co_await engine::NextFrame();
                jr.Add("P.Sequence");
            }(j));
        };
    });
    world.Step();  // frame 1: no time has passed, so no fixed step
    j.Clear();
    world.Step();
    // The sequence that waited in Start with NextFrame resumes between Update and LateUpdate. The
    // zero-delay call made in Start is not expected in this second frame.
    EXPECT_EQ(j.lines, (Lines{"P.FixedUpdate", "P.Update", "P.Sequence", "P.LateUpdate"}));
}

namespace {
// Five started probes that journal their per-frame calls.
struct Row {
    World world;
    Journal j;
    std::vector<Probe*> p;
    // Probes are created in name order, so p[i] is the probe on object Pi and index order is
    // attach order. The Step gets the starts over with, so tests begin with ordinary frames.
    Row() {
        LoadScene(world, [&](World& w) {
            for (const char* name : {"P0", "P1", "P2", "P3", "P4"}) {
                p.push_back(AddProbe(w.CreateObject(name), j));
                p.back()->logUpdates = true;
            }
        });
        world.Step();
    }
    // Runs one whole frame and keeps just the per-frame update lines. The dot in the suffix
    // matters: "P0.Update" matches, while "P0.FixedUpdate" and "P0.LateUpdate" do not.
    Lines Updates() {
        j.Clear();
        world.Step();
        Lines out;
        for (const std::string& line : j.lines)
            if (line.ends_with(".Update")) out.push_back(line);
        return out;
    }
};
const Lines kAllUpdates{"P0.Update", "P1.Update", "P2.Update", "P3.Update", "P4.Update"};
}  // namespace

TEST(FrameLoop, CallsKeepAttachOrderAfterAComponentOrObjectLeavesAndComesBack) {
    struct Case {
        const char* what;
        bool hide;          // hide and show the object, else disable and enable the component
        int framesAway;     // passes between leaving and coming back
    };
    for (const Case& c : {Case{"disabled and enabled at once", false, 0}, Case{"disabled for a frame", false, 1},
                          Case{"disabled for three frames", false, 3}, Case{"hidden and shown at once", true, 0},
                          Case{"hidden for a frame", true, 1}, Case{"hidden for three frames", true, 3}}) {
        SCOPED_TRACE(c.what);
        // A fresh row for each case, so no order left over from an earlier case can hide a
        // failure.
        Row row;
        // Despite its name it works both ways: false takes component i out, true brings it back,
        // by the object or by the component as the case says.
        auto leave = [&](int i, bool back) {
            if (c.hide) row.p[i]->gameObject()->SetActive(back);
            else row.p[i]->SetEnabled(back);
        };
        leave(1, false);
        leave(3, false);
        for (int f = 0; f < c.framesAway; ++f)
            EXPECT_EQ(row.Updates(), (Lines{"P0.Update", "P2.Update", "P4.Update"}));
        // They come back as 3 then 1, against attach order, so an implementation that just
        // appended returning components would give P3 before P1.
        leave(3, true);
        leave(1, true);
        EXPECT_EQ(row.Updates(), kAllUpdates);
        // A second pass checks that the restored order lasts beyond the first frame after the
        // return.
        EXPECT_EQ(row.Updates(), kAllUpdates);
    }
}

TEST(FrameLoop, AComponentEnabledDuringAPassIsCalledInItOnlyIfItsTurnHasNotCome) {
    Row row;
    row.p[1]->SetEnabled(false);
    row.p[3]->SetEnabled(false);
    EXPECT_EQ(row.Updates(), (Lines{"P0.Update", "P2.Update", "P4.Update"}));
    // P2 sits between the two disabled probes, so its hook runs when P1's turn has passed and P3's
    // is still ahead. It clears itself to act in one pass only.
    row.p[2]->onUpdate = [&](Probe& self) {
        row.p[1]->SetEnabled(true);  // its turn has passed: next pass
        row.p[3]->SetEnabled(true);  // still to come: this pass
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(row.Updates(), (Lines{"P0.Update", "P2.Update", "P3.Update", "P4.Update"}));
    EXPECT_EQ(row.Updates(), kAllUpdates);
}

TEST(FrameLoop, AComponentDisabledOrHiddenDuringAPassIsSkippedIfItsTurnHasNotCome) {
    Row row;
    row.p[2]->onUpdate = [&](Probe& self) {
        // P1 has already been called in this pass, so it still appears in the first list and drops
        // out of the second.
        row.p[1]->SetEnabled(false);
        row.p[3]->gameObject()->SetActive(false);
        row.p[4]->SetEnabled(false);
        row.p[4]->SetEnabled(true);  // back before its turn: called
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(row.Updates(), (Lines{"P0.Update", "P1.Update", "P2.Update", "P4.Update"}));
    EXPECT_EQ(row.Updates(), (Lines{"P0.Update", "P2.Update", "P4.Update"}));
}

namespace {
// Sleeps from its first frame until woken.
class Napper : public Probe {
public:
    using Probe::Probe;
    // The base Start runs first so the probe's own start behaviour is kept; sleeping after it
    // leaves the component started but without per-frame calls.
    void Start() override {
        Probe::Start();
        Sleep();
    }
    // This and the next two members let a test put the component to sleep, wake it and query it
    // from outside.
    void WakeUp() { Wake(); }
    void Nap() { Sleep(); }
    [[nodiscard]] bool Asleep() const { return IsAsleep(); }
};
}  // namespace

TEST(FrameLoop, ASleepingComponentTakesNoCallsUntilWokenAndThenRejoinsInAttachOrder) {
    World world({.fps = 50});  // one fixed step per frame
    Journal j;
    Napper* napper = nullptr;
    Probe* waker = nullptr;
    int delayed = 0;
    LoadScene(world, [&](World& w) {
        AddProbe(w.CreateObject("Before"), j)->logUpdates = true;
        napper = w.CreateObject("Napper")->AddComponent<Napper>(&j);
        napper->logUpdates = true;
        waker = AddProbe(w.CreateObject("Waker"), j);
        waker->logUpdates = true;
    });
    world.Step();
    // The interval of 0.02 equals one frame at 50 frames per second, so the next Step gives the
    // call a chance to run. It is set up when the napper is already asleep.
    napper->InvokeRepeating("Count", 0.0, 0.02, [&] { ++delayed; });
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"Before.FixedUpdate", "Waker.FixedUpdate", "Before.Update", "Waker.Update",
                              "Before.LateUpdate", "Waker.LateUpdate"}));
    EXPECT_TRUE(napper->Asleep());
    // Sleep is a state of its own: a sleeping component still counts as enabled and active, so
    // these flags cannot tell whether it gets calls.
    EXPECT_TRUE(napper->IsEnabled());
    EXPECT_TRUE(napper->IsActiveAndEnabled());
    EXPECT_GT(delayed, 0);  // delayed calls go on while it sleeps

    // Hidden and shown, or disabled and enabled, it stays asleep.
    napper->gameObject()->SetActive(false);
    napper->gameObject()->SetActive(true);
    napper->SetEnabled(false);
    napper->SetEnabled(true);
    j.Clear();
    world.Step();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "Napper.Update"), 0);

    // Woken by a later component during the per-frame pass: its turn has passed, so its next
    // call is this frame's late one, then every call of the next frame in attach order.
    waker->onUpdate = [&](Probe& self) {
        napper->WakeUp();
        self.onUpdate = nullptr;
    };
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"Before.FixedUpdate", "Waker.FixedUpdate", "Before.Update", "Waker.Update",
                              "Before.LateUpdate", "Napper.LateUpdate", "Waker.LateUpdate"}));
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"Before.FixedUpdate", "Napper.FixedUpdate", "Waker.FixedUpdate", "Before.Update",
                              "Napper.Update", "Waker.Update", "Before.LateUpdate", "Napper.LateUpdate",
                              "Waker.LateUpdate"}));

    // Sleeping in its own call finishes that call and takes no further call.
    napper->onUpdate = [&](Probe& self) { static_cast<Napper&>(self).Nap(); };
    j.Clear();
    world.Step();
    // Napper.Update is present because the nap began inside that call; the missing
    // Napper.LateUpdate is the first call it loses.
    EXPECT_EQ(j.lines, (Lines{"Before.FixedUpdate", "Napper.FixedUpdate", "Waker.FixedUpdate", "Before.Update",
                              "Napper.Update", "Waker.Update", "Before.LateUpdate", "Waker.LateUpdate"}));
}

TEST(FrameLoop, AComponentWokenAndDestroyedInOneFrameGetsNoCallAndTheOthersKeepTheirOrder) {
    World world({.fps = 50});  // one fixed step per frame
    Journal j;
    std::vector<Napper*> nappers;
    LoadScene(world, [&](World& w) {
        for (const char* name : {"N0", "N1", "N2", "N3"}) {
            nappers.push_back(w.CreateObject(name)->AddComponent<Napper>(&j));
            nappers.back()->logUpdates = true;
        }
    });
    // The first frame runs Start, which puts all four to sleep; the second passes with them asleep
    // before any is woken.
    world.Step();
    world.Step();
    // The wake order is 2, 0, 1, 3, with N1 destroyed while the wakes are still waiting for a
    // frame. The survivors must nevertheless be called as N0, N2, N3.
    nappers[2]->WakeUp();
    nappers[0]->WakeUp();
    nappers[1]->WakeUp();
    world.Destroy(nappers[1]->gameObject());
    nappers[3]->WakeUp();
    j.Clear();
    world.Step();
    // N1 was woken but gets no per-frame call, only its two teardown lines, and these come after
    // the frame's other calls.
    EXPECT_EQ(j.lines, (Lines{"N0.FixedUpdate", "N2.FixedUpdate", "N3.FixedUpdate", "N0.Update", "N2.Update",
                              "N3.Update", "N0.LateUpdate", "N2.LateUpdate", "N3.LateUpdate", "N1.OnDisable",
                              "N1.OnDestroy"}));
    // This destroys the component alone, not its object, and the outcome must be the same: no
    // further per-frame calls, then teardown at the end of the frame.
    world.Destroy(nappers[2]);
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"N0.FixedUpdate", "N3.FixedUpdate", "N0.Update", "N3.Update", "N0.LateUpdate",
                              "N3.LateUpdate", "N2.OnDisable", "N2.OnDestroy"}));
}

namespace {
// Writes its name once per frame and never ends by itself, so a missing line means that something
// stopped it. The name is taken by value so the coroutine owns its copy, while the journal is a
// reference and must outlive the sequence.
engine::Sequence Ticker(Journal& j, std::string name) {
    for (;;) {
        co_await engine::NextFrame();
        j.Add(name);
    }
}
// Ends by itself after one line, which leaves the world with a finished sequence beside the
// running ones.
engine::Sequence Once(Journal& j, std::string name) {
    co_await engine::NextFrame();
    j.Add(name);
}
}  // namespace

TEST(Lifecycle, HidingOrDestroyingStopsTheSequencesStillRunningThereAfterOthersEnded) {
    World world;
    Journal j;
    SceneObject* o = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;
    LoadScene(world, [&](World& w) {
        o = w.CreateObject("O");
        a = AddProbe(o, j, "A");
        b = AddProbe(o, j, "B");
        c = AddProbe(w.CreateObject("Other"), j, "C");
    });
    world.Step();
    // Three sequences on one component: one that will finish, one stopped by its id, and one that
    // keeps running. Removing the first two must not disturb the third.
    a->StartSequence(Once(j, "a.once"));
    const engine::SequenceId stopped = a->StartSequence(Ticker(j, "a.stopped"));
    a->StartSequence(Ticker(j, "a.tick"));
    b->StartSequence(Ticker(j, "b.tick"));
    c->StartSequence(Ticker(j, "c.tick"));
    world.Step();
    a->StopSequence(stopped);
    world.Destroy(b);
    // The destroy of b takes effect at the end of this frame, so the journal is cleared after it
    // and the next frame is the one checked.
    world.Step();
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"a.tick", "c.tick"}));

    o->SetActive(false);
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"c.tick"}));

    // Showing the object again does not revive a.tick, which hiding stopped for good; a new
    // sequence can be started, and it runs after the older c.tick.
    o->SetActive(true);
    a->StartSequence(Ticker(j, "a.again"));
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"c.tick", "a.again"}));

    world.Destroy(o);
    world.Step();
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"c.tick"}));
}

// Every way a component's active-and-enabled state can change, checked against the state's own
// definition after each change: the world keeps the answer on the component, so a change that
// missed it would show here.
TEST(Lifecycle, ActiveAndEnabledFollowsEveryChangeOfItsInputs) {
    World world;
    Journal j;
    SceneObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *hidden = nullptr, *original = nullptr;
    LoadScene(world, [&](World& w) {
        root = w.CreateObject("Root");
        mid = w.CreateObject("Mid", root);
        leaf = w.CreateObject("Leaf", mid);
        hidden = w.CreateObject("Hidden");
        hidden->SetActive(false);
        original = w.CreateTemplate("Original");
        AddProbe(original, j);
    });
    Probe* probe = AddProbe(leaf, j);
    // The definition worked out afresh from its three inputs, to be compared with the answer the
    // component gives.
    auto expected = [](const engine::Behaviour* b) {
        return b->IsEnabled() && b->gameObject()->activeInHierarchy() && !b->gameObject()->IsDestroyPending();
    };
    SceneObject* clone = nullptr;
    Probe* late = nullptr;
    struct Case {
        const char* change;
        std::function<void()> run;
        bool probeActive;
    };
    // The cases run in order and build on one another. For example, the probe moved under the
    // hidden object stays inactive through the next case and turns active only when that object is
    // shown.
    const std::vector<Case> cases = {
        {"start", [] {}, true},
        {"disable", [&] { probe->SetEnabled(false); }, false},
        {"enable", [&] { probe->SetEnabled(true); }, true},
        {"hide the root", [&] { root->SetActive(false); }, false},
        {"show the root", [&] { root->SetActive(true); }, true},
        {"move under a hidden object", [&] { mid->transform().SetParent(&hidden->transform()); }, false},
        {"add a component there", [&] { late = AddProbe(hidden, j); }, false},
        {"show that object", [&] { hidden->SetActive(true); }, true},
        {"clone the template", [&] { clone = world.Instantiate(original); }, true},
        {"destroy the component", [&] { world.Destroy(probe); }, false},
    };
    for (const Case& c : cases) {
        c.run();
        SCOPED_TRACE(c.change);
        // Even after the last case the probe can be read, because no frame is stepped inside the
        // loop and its destroy is still pending.
        EXPECT_EQ(probe->IsActiveAndEnabled(), c.probeActive);
        // Both late and clone stay null until their own case has run, and are then checked again
        // after each later change.
        if (late != nullptr) {
            EXPECT_EQ(late->IsActiveAndEnabled(), expected(late));
        }
        if (clone != nullptr) {
            EXPECT_TRUE(clone->GetComponent<Probe>()->IsActiveAndEnabled());
        }
        // The template's probe must read inactive throughout, also after a clone of it has become
        // active.
        EXPECT_FALSE(original->GetComponent<Probe>()->IsActiveAndEnabled());
    }
    world.Destroy(hidden);
    // The answer must change as soon as the destroy is requested, and for a component whose
    // object, not itself, is to be destroyed.
    EXPECT_FALSE(late->IsActiveAndEnabled());
    world.Step();  // the destroys happen at the end of the frame
    // The clone does not belong to the destroyed object, so it must come through the frame still
    // active.
    EXPECT_TRUE(clone->GetComponent<Probe>()->IsActiveAndEnabled());
}
