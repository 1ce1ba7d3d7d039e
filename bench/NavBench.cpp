// Grid path-finding cost: 1000 A* queries (with smoothing) between random walkable cells of a
// 200 x 200 grid about one fifth blocked by random boxes. Everything is seeded, so every run
// plans the same paths.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/Random.h"
#include "engine/nav/GridPlanner.h"
#include "engine/nav/NavGrid.h"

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
