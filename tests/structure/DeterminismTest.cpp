// A seeded run gives the same result every time: a busy minute of the real park, played twice
// in fresh worlds on fresh stores, ends in the same state down to the bit. State carried from
// one world into the next (a static flag, a cached lookup, a per-process list) shows up as a
// different digest for the second run.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "content/Scenes.h"
#include "engine/Behaviour.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/visitors/NpcController.h"
#include "sdk/Analytics.h"
#include "support/PlayerDriver.h"

namespace {

struct Digest {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    std::string summary;                      // the readable part, shown when two runs differ

    void Add(const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xff) * 1099511628211ull;
    }
    void Add(float value) { Add(std::to_string(std::bit_cast<uint32_t>(value))); }
    void Note(const std::string& line) {
        Add(line);
        summary += line + "\n";
    }
};

void AddVisitors(Digest& d, const char* list, const std::vector<engine::Handle<NpcController>>& visitors) {
    std::ostringstream line;
    line << list << ":";
    for (const auto& v : visitors) line << " " << (v ? v->gameObject()->name + "#" + std::to_string(static_cast<int>(v->NpcActiveState)) : "dead");
    d.Note(line.str());
}

// Plays one seeded busy minute: a full population, three segments, managers at the gates and
// rides, and the character walking between the gates and the main money pile.
Digest PlayBusyMinute(uint64_t seed) {
    TempDir dir;
    const std::string storePath = dir.Path() + "/prefs.kv";
    Digest d;
    {
        engine::World world(engine::WorldOptions{.seed = seed, .storePath = storePath});
        GameConstants::SetTutorial();
        GameConstants::SetFirstTimeGamePlay(1);
        GameConstants::SetUnlockedSegment(3);
        GameConstants::SetOuterBufferValue(45);
        GameConstants::SetInsideBufferValue(15);
        GameConstants::IncrementMoney(500);
        for (const char* spot : {"MainCounter1", "MainCounter2", "ChairSwingCounter1", "CarouselCounter1"})
            GameConstants::SetManagerUnlock(spot);
        RegisterScenes(world);
        world.LoadSceneNow(content::kParkScene);
        ParkManager* park = ParkManager::instance.Get();
        if (park == nullptr) {
            ADD_FAILURE() << "the park did not start";
            return d;
        }
        PlayerDriver player(world);
        const engine::Vec3 start = player.Position();
        for (int leg = 0; leg < 4; ++leg) {
            player.WalkTo(start + engine::Vec3{leg % 2 == 0 ? 6.0f : -6.0f, 0.0f, 3.0f});
            world.RunFor(10.0);
        }
        world.RunFor(60.0 - engine::Clock::ToSeconds(world.clock.realTicks));

        for (engine::Behaviour* b : world.FindAll<engine::Behaviour>()) {
            const engine::SceneObject* o = b->gameObject();
            const engine::Vec3 p = o->transform().Position();
            d.Add(o->name);
            d.Add(p.x), d.Add(p.y), d.Add(p.z);
        }
        d.Note("objects: " + std::to_string(world.ObjectCount()));
        d.Note("money: " + std::to_string(GameConstants::GetMoney()));
        d.Note("random: " + std::to_string(world.rng.Range(0, 1 << 30)));
        AddVisitors(d, "in park", park->TotalNPCListInPark);
        AddVisitors(d, "available", park->AvailableNPC);
        AddVisitors(d, "outside", park->OutsideParkBuffer);
        AddVisitors(d, "inside", park->InsideParkBuffer);
        d.Note("events: " + std::to_string(sdk::Analytics::SentEvents().size()));
        world.RaiseQuit();
    }
    std::ifstream saved(storePath, std::ios::binary);
    std::stringstream bytes;
    bytes << saved.rdbuf();
    d.Note("saved: " + std::to_string(bytes.str().size()) + " bytes");
    d.Add(bytes.str());
    return d;
}

}  // namespace

// A world in the other mode between the two runs: a fresh start, which begins in a boat level
// and sets the start-up's run flags the other way.
void PlayAFreshStart() {
    engine::World world(engine::WorldOptions{.seed = 3});
    RegisterScenes(world);
    world.LoadSceneNow(content::kParkScene);
    world.RunFor(10.0);
}

TEST(Determinism, ABusyMinuteOfTheParkPlaysTheSameInEveryFreshWorld) {
    const Digest first = PlayBusyMinute(7);
    PlayAFreshStart();
    const Digest second = PlayBusyMinute(7);
    EXPECT_EQ(first.summary, second.summary);
    EXPECT_EQ(first.hash, second.hash) << "same summary, different positions or saved bytes";
    // The digest sees the run: another seed plays another minute.
    EXPECT_NE(PlayBusyMinute(8).hash, first.hash);
}
