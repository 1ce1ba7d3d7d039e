// Service callbacks come back on the frame loop: never inside the posting call, never in the
// frame they were posted in, in due-time order with ties in post order, and a call posted by a
// running call waits for a later frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "sdk/ServiceQueue.h"

TEST(ServiceQueue, CallsRunOnALaterFrameInDueOrderTiesInPostOrder) {
    engine::World world;
    std::vector<std::string> ran;
    world.Step();
    sdk::ServiceQueue::Post([&] { ran.push_back("late 0.1"); }, 0.1);
    sdk::ServiceQueue::Post([&] { ran.push_back("first now"); });
    sdk::ServiceQueue::Post([&] {
        ran.push_back("second now");
        sdk::ServiceQueue::Post([&] { ran.push_back("posted by a call"); });
    });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(sdk::ServiceQueue::PendingCount(), 3u);

    world.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first now", "second now"}));
    world.Step();
    EXPECT_EQ(ran.back(), "posted by a call");
    world.RunFor(0.1);
    EXPECT_EQ(ran.back(), "late 0.1");
    EXPECT_EQ(sdk::ServiceQueue::PendingCount(), 0u);
}

TEST(ServiceQueue, ANewWorldStartsWithNothingPending) {
    {
        engine::World first;
        sdk::ServiceQueue::Post([] { FAIL() << "ran in a later world"; }, 10.0);
    }
    engine::World second;
    EXPECT_EQ(sdk::ServiceQueue::PendingCount(), 0u);
    second.RunFor(11.0);
}
