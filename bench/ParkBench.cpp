// One frame of the real park, started with a full population (45 visitors outside, 15 inside),
// three rides open and hired managers at the gates and rides, after half a minute of play so
// that lines, rides and the buffer are busy. Visitors leave as the run goes on; the counter
// reports how many were left. Seeded, so every run plays the same park.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/core/ParkManager.h"

namespace {

void BM_ParkFrameWithABusyPark(benchmark::State& state) {
    engine::World world(engine::WorldOptions{.seed = 7});
    engine::Prefs::SetInt("Tutorial", 1);
    engine::Prefs::SetInt("Gameplay", 1);
    engine::Prefs::SetInt("UnlockedSegments", 3);
    engine::Prefs::SetInt("OuterBufferValue", 45);
    engine::Prefs::SetInt("InsideBufferValue", 15);
    for (const char* spot : {"MainCounter1", "MainCounter2", "ChairSwingCounter1", "CarouselCounter1"})
        engine::Prefs::SetInt(std::string("ManagerUnlock") + spot, 1);
    RegisterScenes(world);
    world.LoadSceneNow(content::kParkScene);
    world.RunFor(30.0);
    for (auto _ : state) world.Step();
    if (const ParkManager* park = ParkManager::instance.Get())
        state.counters["visitors"] = static_cast<double>(park->TotalNPCListInPark.size());
}

}  // namespace

BENCHMARK(BM_ParkFrameWithABusyPark)->Unit(benchmark::kMicrosecond);
