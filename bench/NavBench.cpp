// Grid path-finding cost: 1000 A* queries (with smoothing) between random walkable cells of a
// 200 x 200 grid about one fifth blocked by random boxes, the same on the park's grid, and on the
// park's grid toward a few shared goals. Everything is seeded, so every run plans the same paths.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "content/ParkLayout.h"
#include "content/Scenes.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/nav/GridPlanner.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavSystem.h"
#include "park/core/GameConstants.h"

namespace {

using namespace engine;

constexpr int kSide = 200;
constexpr int kQueries = 1000;

struct Field {
    NavGrid grid;
    std::vector<std::pair<Vec3, Vec3>> queries;
};

const Field& BlockedField() {
    static const Field field = [] {
        Field f;
        NavGridOptions o = NavGridOptions::Covering({{0, 0, 0}, {kSide, 2, kSide}}, 1.0f);
        f.grid.Reset(o);
        Rng rng(20240611);
        std::vector<Bounds> boxes;
        while (f.grid.BlockedCount() < f.grid.CellCount() / 5) {
            for (int i = 0; i < 20; ++i) {
                float x = rng.Range(0.0f, kSide - 1.0f), z = rng.Range(0.0f, kSide - 1.0f);
                boxes.push_back({{x, 0, z}, {x + rng.Range(1.0f, 8.0f), 2, z + rng.Range(1.0f, 8.0f)}});
            }
            f.grid.Rasterize(f.grid.Extent(), boxes);
        }
        f.grid.RebuildAreas();
        auto walkablePoint = [&] {
            for (;;) {
                Vec3 p{rng.Range(0.0f, static_cast<float>(kSide)), 0, rng.Range(0.0f, static_cast<float>(kSide))};
                if (f.grid.IsWalkableAt(p)) return p;
            }
        };
        for (int i = 0; i < kQueries; ++i) f.queries.emplace_back(walkablePoint(), walkablePoint());
        return f;
    }();
    return field;
}

void BM_GridAStarThousandQueries(benchmark::State& state) {
    const Field& f = BlockedField();
    GridPlanner planner;
    NavPath path;
    path.points.reserve(256);
    size_t partial = 0;
    for (auto _ : state) {
        partial = 0;
        for (const auto& [from, to] : f.queries) {
            planner.FindPath(f.grid, from, to, path);
            partial += path.partial ? 1 : 0;
            benchmark::DoNotOptimize(path.points.data());
        }
    }
    state.counters["blocked_share"] =
        static_cast<double>(f.grid.BlockedCount()) / static_cast<double>(f.grid.CellCount());
    state.counters["partial_share"] = static_cast<double>(partial) / kQueries;
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations()) * kQueries,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridAStarThousandQueries)->Unit(benchmark::kMillisecond);

}  // namespace

// The same queries on the park's own grid, as the park scene builds it with every segment bought.
namespace {

// The park scene's grid with every segment bought, and seeded walkable points on it.
struct ParkGrid {
    World world{WorldOptions{.seed = 7}};
    const NavGrid* grid = nullptr;
    Rng rng{20240611};

    ParkGrid() {
        GameConstants::SetTutorial();
        GameConstants::SetFirstTimeGamePlay(1);
        GameConstants::SetUnlockedSegment(content::layout::kSegmentCount);
        RegisterScenes(world);
        world.LoadSceneNow(content::kParkScene);
        world.Step();
        grid = NavSystem::Current().Grid();
        if (grid != nullptr && grid->CellCount() == 0) grid = nullptr;
    }
    Vec3 WalkablePoint() {
        const Bounds extent = grid->Extent();
        for (;;) {
            Vec3 p{rng.Range(extent.min.x, extent.max.x), 0, rng.Range(extent.min.z, extent.max.z)};
            if (grid->IsWalkableAt(p)) return p;
        }
    }
};

// Times `queries` with `planner`, reporting the cells taken per query and the time per query.
void TimeQueries(benchmark::State& state, const NavGrid& grid, GridPlanner& planner,
                 const std::vector<std::pair<Vec3, Vec3>>& queries) {
    NavPath path;
    path.points.reserve(256);
    size_t expanded = 0;
    for (auto _ : state) {
        expanded = 0;
        for (const auto& [from, to] : queries) {
            planner.FindPath(grid, from, to, path);
            expanded += planner.LastExpandedCount();
            benchmark::DoNotOptimize(path.points.data());
        }
    }
    const auto count = static_cast<double>(queries.size());
    state.counters["expanded_per_query"] = static_cast<double>(expanded) / count;
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GridAStarOnTheParkGrid(benchmark::State& state) {
    ParkGrid park;
    if (park.grid == nullptr) {
        state.SkipWithError("the park has no grid");
        return;
    }
    std::vector<std::pair<Vec3, Vec3>> queries;
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(park.WalkablePoint(), park.WalkablePoint());
    GridPlanner planner;
    TimeQueries(state, *park.grid, planner, queries);
    state.counters["cells"] = static_cast<double>(park.grid->CellCount());
}
BENCHMARK(BM_GridAStarOnTheParkGrid)->Unit(benchmark::kMillisecond);

// The park's own grid again, with queries as the park makes them: many walkers from anywhere to a
// few shared goals (line spots, counters, buffer points). Argument: goal fields off (0) or on (1).
void BM_GridAStarToSharedGoalsOnTheParkGrid(benchmark::State& state) {
    ParkGrid park;
    if (park.grid == nullptr) {
        state.SkipWithError("the park has no grid");
        return;
    }
    constexpr int kGoals = 8;
    std::vector<Vec3> goals;
    for (int i = 0; i < kGoals; ++i) goals.push_back(park.WalkablePoint());
    std::vector<std::pair<Vec3, Vec3>> queries;
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(park.WalkablePoint(), goals[static_cast<size_t>(i % kGoals)]);
    GridPlanner planner;
    planner.useGoalFields = state.range(0) != 0;
    TimeQueries(state, *park.grid, planner, queries);
}
BENCHMARK(BM_GridAStarToSharedGoalsOnTheParkGrid)->ArgName("goal_fields")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
