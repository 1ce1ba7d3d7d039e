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
    EXPECT_EQ(j.lines, (Lines{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable", "A.Start", "B.Start"}));
}

TEST(Lifecycle, ObjectHiddenAtLoadIsCreatedAndStartedOnlyOnceShown) {
    World world;
    Journal j;
    SceneObject* hidden = nullptr;
    LoadScene(world, [&](World& w) {
        hidden = w.CreateObject("H");
        AddProbe(hidden, j);
        hidden->SetActive(false);
    });
    world.Step();
    EXPECT_TRUE(j.lines.empty());
    hidden->SetActive(true);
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
        hiddenChild->SetActive(false);
    });
    world.Step();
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
        p->onUpdate = [&](Probe& self) {
            self.gameObject()->SetActive(false);
            j.Add("after hide");
        };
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
        probe->onUpdate = [&](Probe& self) { engine::Destroy(self.gameObject()); };
        handle = o;
    });
    world.Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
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
    world.RunFor(0.45);
    EXPECT_TRUE(handle);
    world.RunFor(0.1);
    EXPECT_FALSE(handle);
}

namespace {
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
    EXPECT_EQ(c->awakeCount, 1);
    EXPECT_EQ(c->inside.Get(), clone->transform().Find("Deck")->gameObject());
    EXPECT_EQ(c->outside.Get(), outside);
    EXPECT_EQ(c->self.Get(), c);
    EXPECT_EQ(clone->transform().Position(), (engine::Vec3{3, 0, 4}));
    EXPECT_EQ(world.FindFirst<Linker>(), c);
}

TEST(Scenes, SingleLoadAtEndOfFrameKeepsOnlyObjectsMarkedToSurvive) {
    World world;
    Journal j;
    engine::Handle<SceneObject> kept, dropped;
    world.RegisterScene(0, "Boot", [&](World& w) {
        kept = w.CreateObject("Kept");
        AddProbe(kept.Get(), j);
        w.KeepAcrossLoads(kept.Get());
        dropped = w.CreateObject("Dropped");
    });
    world.RegisterScene(1, "Park", [&](World& w) { w.CreateObject("ParkRoot"); });
    world.LoadSceneNow(0);
    world.Step();
    world.LoadScene(1);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);  // not before the end of the frame
    world.Step();
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.ActiveSceneName(), "Park");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_NE(world.Find("ParkRoot"), nullptr);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "Kept.OnDestroy"), 0);
}

TEST(Scenes, UnknownBuildIndexIsLoggedAndIgnored) {
    World world;
    engine::LogCapture log;
    world.RegisterScene(0, "Only", [](World& w) { w.CreateObject("X"); });
    world.LoadSceneNow(0);
    world.LoadScene(7);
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
            self.StartSequence([](Journal& jr) -> engine::Sequence {
                co_await engine::NextFrame();
                jr.Add("P.Sequence");
            }(j));
        };
    });
    world.Step();  // frame 1: no time has passed, so no fixed step
    j.Clear();
    world.Step();
    EXPECT_EQ(j.lines, (Lines{"P.FixedUpdate", "P.Update", "P.Sequence", "P.LateUpdate"}));
}
