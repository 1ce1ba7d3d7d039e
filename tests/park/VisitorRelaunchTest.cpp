// Visitors across a relaunch: the game quits with visitors on their way between the buffers,
// and the next launch on the same save starts with as many as the park held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/Scenes.h"
#include "engine/KeyValueStore.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/visitors/NpcController.h"
#include "support/TempDir.h"

namespace {

// Counts taken from the park at one moment. Riders are part of staying, so staying minus riding is
// the number in a buffer, walking or queueing.
struct Population {
    int staying = 0;  // every visitor but those leaving the park
    int riding = 0;
    int outsideBuffer = 0, insideBuffer = 0;
};

// Empty handles are skipped, so a destroyed visitor that is still listed is not counted. The
// buffer figures are plain list sizes and get no such filtering.
Population Count(const ParkManager& park) {
    Population p;
    for (const auto& handle : park.TotalNPCListInPark) {
        const NpcController* v = handle.Get();
        if (v == nullptr || v->NpcActiveState == NpcController::ExitingPark) continue;
        ++p.staying;
        p.riding += v->NpcActiveState == NpcController::InRide;
    }
    p.outsideBuffer = static_cast<int>(park.OutsideParkBuffer.size());
    p.insideBuffer = static_cast<int>(park.InsideParkBuffer.size());
    return p;
}

// Can return null when the scene brings up no manager, so callers assert on the result.
// Preferences a launch depends on have to be set before this call.
ParkManager* LaunchPark(engine::World& world) {
    RegisterScenes(world);
    world.LoadSceneNow(content::kParkScene);
    return ParkManager::instance.Get();
}

TEST(VisitorRelaunch, VisitorsInTransitAtQuitAreSavedIntoTheirBufferAndComeBack) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    Population atQuit;
    {
        // The inner block destroys this first world before the save file is read back and a second
        // world opens the same path.
        engine::World world({.seed = 5, .storePath = save});
        GameConstants::SetTutorial();
        GameConstants::SetFirstTimeGamePlay(1);
        GameConstants::SetUnlockedSegment(3);
        GameConstants::SetOuterBufferValue(9);
        GameConstants::SetInsideBufferValue(4);
        for (const char* spot : {"MainCounter1", "MainCounter2", "ChairSwingCounter1", "CarouselCounter1"})
            GameConstants::SetManagerUnlock(spot);
        ParkManager* park = LaunchPark(world);
        ASSERT_NE(park, nullptr);
        // Run until some visitors ride and others walk or queue between the buffers.
        for (int second = 0; second < 120; ++second) {
            world.RunFor(1.0);
            atQuit = Count(*park);
            // Stops once someone is neither riding nor buffered. With 13 staying and 2 riding, 11
            // are left over; buffers totalling 10 put one visitor in transit. Nothing steps the
            // world after this count, so it still holds at the quit.
            if (atQuit.riding > 0 && atQuit.outsideBuffer + atQuit.insideBuffer < atQuit.staying - atQuit.riding) break;
        }
        ASSERT_GT(atQuit.riding, 0);
        ASSERT_LT(atQuit.outsideBuffer + atQuit.insideBuffer, atQuit.staying);
        world.RaiseQuit();
    }
    engine::KeyValueStore saved(save);
    ASSERT_TRUE(saved.Load());
    const int inside = saved.GetInt("InsideBufferValue");
    const int outside = saved.GetInt("OuterBufferValue");
    // No visitor may be lost or counted twice. The two checks below are only lower bounds, because
    // those in transit may be saved to either side.
    EXPECT_EQ(inside + outside, atQuit.staying);
    EXPECT_GE(inside, atQuit.insideBuffer + atQuit.riding);  // riders were admitted
    EXPECT_GE(outside, atQuit.outsideBuffer);

    engine::World world({.seed = 6, .storePath = save});
    ParkManager* park = LaunchPark(world);
    ASSERT_NE(park, nullptr);
    // This launch sets no preferences, so both numbers can only come from the save file.
    EXPECT_EQ(park->NumberOfNpcsToSpawn, outside);
    EXPECT_EQ(park->numberOfObjectsInsideBuffer, inside);
    world.RunFor(1.5);  // past the inside spawn
    EXPECT_EQ(park->TotalNPCListInPark.size(), static_cast<size_t>(atQuit.staying));
}

TEST(VisitorRelaunch, SavedCountsKeepTheStartUpLimits) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    {
        engine::World world({.seed = 5, .storePath = save});
        GameConstants::SetTutorial();
        GameConstants::SetFirstTimeGamePlay(1);
        GameConstants::SetUnlockedSegment(3);
        GameConstants::SetOuterBufferValue(45);
        GameConstants::SetInsideBufferValue(15);
        for (const char* spot : {"MainCounter1", "MainCounter2", "ChairSwingCounter1", "CarouselCounter1"})
            GameConstants::SetManagerUnlock(spot);
        ParkManager* park = LaunchPark(world);
        ASSERT_NE(park, nullptr);
        world.RunFor(1.5);
        // More visitors than the limits allow: the add-visitors power-up's spawn on top.
        park->NumberOfNpcsToSpawn = 25;
        // The spawn count has to be set before this call. The 25 extra visitors come on top of the
        // saved 45 and 15, so an uncapped save would exceed the limits.
        park->InstantiateNPC();
        world.RunFor(1.0);
        world.RaiseQuit();
    }
    engine::KeyValueStore saved(save);
    ASSERT_TRUE(saved.Load());
    EXPECT_LE(saved.GetInt("InsideBufferValue"), 15);
    EXPECT_EQ(saved.GetInt("OuterBufferValue"), 45);
}

}  // namespace
