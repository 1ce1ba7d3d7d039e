/*
 * Checks static variables whose value belongs to the current world: a new world sees the initial
 * value, and an outer world gets its own value back once an inner one is gone. The Probe component
 * supplies one plain value and one instance pointer for this.
 */
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"

namespace {

struct Probe : engine::Behaviour {
    inline static engine::WorldInstance<Probe> instance;
    inline static engine::WorldLocal<int> runs{3};
    // Runs within AddComponent, as the tests read the instance right after it without a Step.
    void Awake() override { instance = this; }
};

}  // namespace

TEST(WorldLocal, EachWorldStartsFromTheInitialValueAndKeepsItsOwnCopy) {
    engine::World outer;
    Probe::runs = 10;
    {
        engine::World inner;
        EXPECT_EQ(Probe::runs.Value(), 3);
        // Written to the inner world's copy only, so the outer world still reads 10 after this
        // scope ends.
        Probe::runs = 20;
    }
    EXPECT_EQ(Probe::runs.Value(), 10) << "the outer world is current again, with its own value";
    engine::World next;
    EXPECT_EQ(Probe::runs.Value(), 3);
}

TEST(WorldLocal, AnInstanceReadsAsNoneInANewWorldAndOnceDestroyed) {
    {
        engine::World world;
        world.CreateObject("Probe")->AddComponent<Probe>();
        ASSERT_NE(Probe::instance.Get(), nullptr);
        world.Destroy(Probe::instance->gameObject());
        EXPECT_NE(Probe::instance.Get(), nullptr) << "destroys take effect at the end of the frame";
        world.Step();
        EXPECT_EQ(Probe::instance.Get(), nullptr);
        world.CreateObject("Again")->AddComponent<Probe>();
        EXPECT_TRUE(Probe::instance);
    }
    engine::World fresh;
    EXPECT_FALSE(Probe::instance);
    EXPECT_EQ(Probe::instance.Get(), nullptr);
}

TEST(WorldLocal, OutsideAnyWorldReadsTheInitialValue) {
    Probe::runs = 99;  // no world: the write goes nowhere
    EXPECT_EQ(Probe::runs.Value(), 3);
    EXPECT_EQ(Probe::instance.Get(), nullptr);
}
