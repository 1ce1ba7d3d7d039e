// Frames of the real park, seeded, so every run plays the same park.
// - A busy park: a full population, three rides open, hired managers at the gates and rides,
//   after half a minute of play so that lines, rides and the buffer are busy.
// - The heaviest load: past the tutorial, every segment and queue bought, a manager at every
//   counter and the largest population, with or without every money pile full. Each frame is
//   timed on its own and reported as the mean, the 99th percentile and the worst frame.
// The timed frames run inside StepTimedFrames, so an instruction count can be taken of them
// alone (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*StepTimedFrames*').
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "content/ParkLayout.h"
#include "content/Scenes.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"

namespace {

namespace L = content::layout;

constexpr int kOutsideVisitors = 45;  // the outside buffer's cap
constexpr int kInsideVisitors = 15;   // the inside buffer's cap
constexpr int kFullPile = 100000;     // bills; far past what a pile shows

void BM_ParkFrameWithABusyPark(benchmark::State& state) {
    engine::World world(engine::WorldOptions{.seed = 7});
    GameConstants::SetTutorial();
    GameConstants::SetFirstTimeGamePlay(1);
    GameConstants::SetUnlockedSegment(3);
    GameConstants::SetOuterBufferValue(kOutsideVisitors);
    GameConstants::SetInsideBufferValue(kInsideVisitors);
    for (const char* spot : {"MainCounter1", "MainCounter2", "ChairSwingCounter1", "CarouselCounter1"})
        GameConstants::SetManagerUnlock(spot);
    RegisterScenes(world);
    world.LoadSceneNow(content::kParkScene);
    world.RunFor(30.0);
    for (auto _ : state) world.Step();
    if (const ParkManager* park = ParkManager::instance.Get())
        state.counters["visitors"] = static_cast<double>(park->TotalNPCListInPark.size());
}

void SaveHeaviestPark(bool fullPiles) {
    GameConstants::SetTutorial();
    GameConstants::SetFirstTimeGamePlay(1);
    GameConstants::SetUnlockedSegment(L::kSegmentCount);
    GameConstants::SetOuterBufferValue(kOutsideVisitors);
    GameConstants::SetInsideBufferValue(kInsideVisitors);
    for (const L::QueuePlan& q : L::kQueues) GameConstants::SetQueueNoUnlock(q.saveKeyString, q.queueNo);
    for (const L::CounterPlan& c : L::kCounters) GameConstants::SetManagerUnlock(c.name);
    if (!fullPiles) return;
    for (const L::CounterPlan& c : L::kCounters) GameConstants::SetStockPileData(std::string(c.name) + "Money", kFullPile);
    for (std::string_view key : {GameConstants::BriefcasePileKey, GameConstants::InvestorPileKey,
                                 GameConstants::NpcCollectionPileKey})
        GameConstants::SetStockPileData(key, kFullPile);
}

// Steps `frames` frames, timing each into `micros`. Kept out of line so that a profiler can
// count it alone.
[[gnu::noinline]] void StepTimedFrames(engine::World& world, int frames, std::vector<double>& micros) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point begin = Clock::now();
        world.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
}

// Arguments: piles full (0 or 1), timed frames (60 per second of play).
void BM_ParkFrameAtTheHeaviestLoad(benchmark::State& state) {
    const bool fullPiles = state.range(0) != 0;
    const int frames = static_cast<int>(state.range(1));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    size_t visitors = 0;
    for (auto _ : state) {
        engine::World world(engine::WorldOptions{.seed = 7});
        SaveHeaviestPark(fullPiles);
        RegisterScenes(world);
        world.LoadSceneNow(content::kParkScene);
        world.RunFor(30.0);
        micros.clear();
        StepTimedFrames(world, frames, micros);
        double total = 0.0;
        for (double m : micros) total += m;
        state.SetIterationTime(total * 1e-6);
        if (const ParkManager* park = ParkManager::instance.Get()) visitors = park->TotalNPCListInPark.size();
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double m : sorted) total += m;
    const size_t n = sorted.size();
    state.counters["mean_us"] = n > 0 ? total / static_cast<double>(n) : 0.0;
    state.counters["p99_us"] = n > 0 ? sorted[std::min(n - 1, n * 99 / 100)] : 0.0;
    state.counters["worst_us"] = n > 0 ? sorted.back() : 0.0;
    state.counters["visitors"] = static_cast<double>(visitors);
}

}  // namespace

BENCHMARK(BM_ParkFrameWithABusyPark)->Unit(benchmark::kMicrosecond);
// Ten seconds for a quick look (and for an instruction count), five minutes for the worst frame.
BENCHMARK(BM_ParkFrameAtTheHeaviestLoad)
    ->ArgNames({"full_piles", "frames"})
    ->Args({0, 600})
    ->Args({1, 600})
    ->Args({0, 18000})
    ->Args({1, 18000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
