/*
 * Exercises coroutine sequences and named delayed calls, both owned by a component in a world that
 * the test advances frame by frame. A test starts its work on a Host, moves time on with Step or
 * RunFor, then counts the stamps or names the work has recorded. Hiding or destroying the host
 * object ends its sequences, while delayed calls outlive hiding and disabling and end with the
 * component. Work due within a run is mostly checked by counting, so run lengths tend to fall
 * between two due times.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "support/Probe.h"

using engine::SceneObject;
using engine::Sequence;
using engine::World;

namespace {
// All sequences of one host append to the same stamps, so with several running the size is their
// total, and game and real times may be mixed.
struct Host : engine::Behaviour {
    std::vector<double> stamps;
    Sequence TenWaits(double each) {
        for (int i = 0; i < 10; ++i) {
            co_await engine::WaitForSeconds(each);
            stamps.push_back(engine::Time::time());
        }
    }
    Sequence RealWait(double seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        stamps.push_back(engine::Time::realtimeSinceStartup());
    }
    Sequence Forever() {
        for (;;) {
            co_await engine::WaitForSeconds(0.1);
            stamps.push_back(engine::Time::time());
        }
    }
};

// The world has already run a frame when the host is returned, so a test that measures elapsed
// time has to read its own start.
Host* MakeHost(World& world) {
    SceneObject* o = world.CreateObject("Host");
    Host* h = o->AddComponent<Host>();
    world.Step();
    return h;
}
}  // namespace

TEST(Sequences, RunSynchronouslyToTheFirstWait) {
    World world;
    Host* h = MakeHost(world);
    bool ranBeforeWait = false;
    // The lambda takes its state as parameters, not captures. A coroutine keeps its parameters in
    // its own frame, but captures would live in the temporary closure, which is gone by the time
    // the sequence resumes.
    h->StartSequence([](bool& flag) -> Sequence {
        flag = true;
        co_await engine::NextFrame();
    }(ranBeforeWait));
    EXPECT_TRUE(ranBeforeWait);
}

TEST(Sequences, TenWaitsOfATenthEndExactlyAtOneSecond) {
    // A tenth of a second is a whole number of frames at each rate: 6, 3 and 5.
    for (double fps : {60.0, 30.0, 50.0}) {
        World world({.fps = fps});
        Host* h = MakeHost(world);
        double start = engine::Time::time();
        h->StartSequence(h->TenWaits(0.1));
        // Half a second more than the ten waits need, so a late finish fails on the time and not
        // on the count.
        world.RunFor(1.5);
        ASSERT_EQ(h->stamps.size(), 10u) << fps;
        EXPECT_DOUBLE_EQ(h->stamps.back() - start, 1.0f) << fps;
    }
}

TEST(Sequences, GameWaitsFollowTimeScaleAndRealWaitsDoNot) {
    World world;
    Host* h = MakeHost(world);
    engine::Time::SetTimeScale(0.5f);
    h->StartSequence(h->TenWaits(0.1));
    h->StartSequence(h->RealWait(1.0));
    // At half speed a 0.1 s game wait takes 0.2 s of the run, so 1.05 s covers five of them and
    // the whole real wait.
    world.RunFor(1.05);
    ASSERT_EQ(h->stamps.size(), 6u);  // five game waits plus the real one
    world.RunFor(1.0);
    // After 2.05 s in all, 1.025 s of game time has passed: ten game waits and the one real wait.
    EXPECT_EQ(h->stamps.size(), 11u);
}

TEST(Sequences, HidingTheHostStopsThemButDisablingTheComponentDoesNot) {
    struct Case {
        const char* name;
        std::function<void(Host*)> act;
        bool keepsRunning;
    };
    std::vector<Case> cases{
        {"disable component", [](Host* h) { h->SetEnabled(false); }, true},
        {"hide object", [](Host* h) { h->gameObject()->SetActive(false); }, false},
        {"hide parent", [](Host* h) { h->transform()->Parent()->gameObject()->SetActive(false); }, false},
        {"destroy object", [](Host* h) { engine::Destroy(h->gameObject()); }, false},
    };
    for (const Case& c : cases) {
        World world;
        SceneObject* parent = world.CreateObject("Parent");
        Host* h = world.CreateObject("Host", parent)->AddComponent<Host>();
        world.Step();
        h->StartSequence(h->Forever());
        world.RunFor(0.25);
        // Two stamps so far, from 0.1 and 0.2 s, with the sequence suspended in its third wait
        // when the action hits it.
        size_t before = h->stamps.size();
        c.act(h);
        world.RunFor(0.5);
        // The destroy case reads nothing through h, because its host has been destroyed; it only
        // has to let the world run on. Comparing with a std::string compares the text and not the
        // pointers.
        if (c.keepsRunning) {
            EXPECT_GT(h->stamps.size(), before) << c.name;
        } else if (c.name != std::string("destroy object")) {
            EXPECT_EQ(h->stamps.size(), before) << c.name;
            // Undoes either kind of hiding, so that an inactive object cannot be the reason for
            // the count standing still.
            h->gameObject()->SetActive(true);
            h->transform()->Parent()->gameObject()->SetActive(true);
            world.RunFor(0.5);
            EXPECT_EQ(h->stamps.size(), before) << c.name << ": a stopped sequence stays stopped";
        }
    }
}

TEST(Sequences, StartingOnAHiddenObjectIsRefusedWithAWarning) {
    World world;
    Host* h = MakeHost(world);
    h->gameObject()->SetActive(false);
    engine::LogCapture log;
    engine::SequenceId id = h->StartSequence(h->Forever());
    EXPECT_FALSE(id);
    EXPECT_TRUE(log.Contains("refused", engine::LogLevel::Warning));
}

TEST(Sequences, ASequenceThatHidesItsOwnHostEndsCleanly) {
    World world;
    Host* h = MakeHost(world);
    int after = 0;
    h->StartSequence([](Host* host, int& count) -> Sequence {
        co_await engine::WaitForSeconds(0.1);
        host->gameObject()->SetActive(false);
        ++count;  // the rest of the step still runs
        co_await engine::WaitForSeconds(0.1);
        ++count;
    }(h, after));
    world.RunFor(1.0);
    // The count is 1 and not 2: the second wait is never resumed, though the run lasts well past
    // its 0.1 s.
    EXPECT_EQ(after, 1);
}

TEST(Sequences, StopByNameAndByIdAndStartByName) {
    World world;
    Host* h = MakeHost(world);
    // A factory is registered rather than a Sequence, because each start by name needs a fresh
    // coroutine.
    h->RegisterSequence("Ticker", [h] { return h->Forever(); });
    engine::SequenceId a = h->StartSequence("Ticker");
    ASSERT_TRUE(a);
    world.RunFor(0.35);
    // Ticks at 0.1, 0.2 and 0.3 s.
    EXPECT_EQ(h->stamps.size(), 3u);
    h->StopSequence("Ticker");
    EXPECT_FALSE(h->IsSequenceRunning(a));
    world.RunFor(0.5);
    EXPECT_EQ(h->stamps.size(), 3u);
    // Started and stopped with no frame between. The body has run only to its first wait, which
    // comes before its first stamp, so the count stays at 3.
    engine::SequenceId b = h->StartSequence(h->Forever());
    h->StopSequence(b);
    world.RunFor(0.5);
    EXPECT_EQ(h->stamps.size(), 3u);
    engine::LogCapture log;
    EXPECT_FALSE(h->StartSequence("Missing"));
    EXPECT_TRUE(log.Contains("Missing", engine::LogLevel::Warning));
}

TEST(Sequences, WaitUntilAndFixedStepWaits) {
    World world({.fps = 25});  // two fixed steps per frame
    Host* h = MakeHost(world);
    bool flag = false;
    int fixedSteps = 0;
    h->StartSequence([](bool& f, Host* host) -> Sequence {
        // The condition refers to the test's own flag, which must outlive the sequence's wait.
        co_await engine::WaitUntil([&f] { return f; });
        // Here a stamp is just a mark that the wait ended, not a time.
        host->stamps.push_back(1);
    }(flag, h));
    h->StartSequence([](int& n) -> Sequence {
        for (;;) {
            co_await engine::WaitForFixedStep();
            ++n;
        }
    }(fixedSteps));
    world.RunFor(0.2);
    EXPECT_TRUE(h->stamps.empty());
    EXPECT_EQ(fixedSteps, 5 * 2);  // five frames of 0.04 s, two fixed steps each
    flag = true;
    world.Step();
    EXPECT_EQ(h->stamps.size(), 1u);
}

TEST(DelayedCalls, DueCallsRunInDueOrderTiesInScheduleOrder) {
    World world;
    Host* h = MakeHost(world);
    std::vector<std::string> order;
    // Scheduled first but due last, so running in schedule order alone would fail.
    h->Invoke("late", 0.3, [&] { order.push_back("late"); });
    h->Invoke("tieA", 0.2, [&] { order.push_back("tieA"); });
    h->Invoke("tieB", 0.2, [&] { order.push_back("tieB"); });
    world.Destroy(static_cast<SceneObject*>(nullptr));
    world.RunFor(5.0 / 60.0);  // a coarse step would make all three due in one frame
    // The next frame is half a second long and passes the due times 0.2 and 0.3 together, so the
    // order within one frame is what gets tested.
    world.clock.frameStepTicks = engine::Clock::ToTicks(0.5);
    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"tieA", "tieB", "late"}));
}

TEST(DelayedCalls, RepeatingRunsOnScheduleAtMostOncePerFrameAndCancels) {
    World world;
    Host* h = MakeHost(world);
    int ticks = 0;
    h->InvokeRepeating("Tick", 1.0, 1.0, [&] { ++ticks; });
    // The 32nd call is due right at the end of the run, so a schedule that drifted later would
    // give 31.
    world.RunFor(32.0);
    EXPECT_EQ(ticks, 32);
    EXPECT_TRUE(h->IsInvoking("Tick"));
    h->CancelInvoke("Tick");
    EXPECT_FALSE(h->IsInvoking("Tick"));
    int fast = 0;
    // The interval is far shorter than a frame of 1/60 s, so some sixteen calls would fall due in
    // each frame.
    h->InvokeRepeating("Fast", 0.0, 0.001, [&] { ++fast; });
    for (int i = 0; i < 10; ++i) world.Step();
    EXPECT_LE(fast, 10);  // no catch-up
    EXPECT_GE(fast, 9);
}

TEST(DelayedCalls, KeepRunningWhileHiddenOrDisabledAndEndWithTheComponent) {
    World world;
    Host* h = MakeHost(world);
    int runs = 0;
    h->InvokeRepeating("Tick", 0.1, 0.1, [&] { ++runs; });
    h->SetEnabled(false);
    h->gameObject()->SetActive(false);
    // Due at 0.1 to 0.5 s: five runs, all while the component is disabled and its object hidden.
    world.RunFor(0.55);
    EXPECT_EQ(runs, 5);
    // Shown again first, so the calls that stop next do so because the component is destroyed.
    h->gameObject()->SetActive(true);
    engine::Destroy(h);
    world.RunFor(0.5);
    EXPECT_EQ(runs, 5);
}

TEST(DelayedCalls, ACallMayCancelOrScheduleOthers) {
    World world;
    Host* h = MakeHost(world);
    std::vector<std::string> order;
    h->Invoke("first", 0.1, [&] {
        order.push_back("first");
        // The second call has the same due time and was scheduled later, so it is cancelled when
        // it is already due but has not yet run.
        h->CancelInvoke("second");
        h->Invoke("third", 0.0, [&] { order.push_back("third"); });
    });
    h->Invoke("second", 0.1, [&] { order.push_back("second"); });
    world.RunFor(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}
