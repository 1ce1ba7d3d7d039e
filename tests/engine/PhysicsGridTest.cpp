#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Grid.h"

namespace {

// A small deterministic source of numbers for the random walk below.
struct Lcg {
    uint32_t state = 12345u;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10000u) / 10000.0f; }
};

engine::Bounds RandomBox(Lcg& random) {
    // Mostly boxes of a cell or two, now and then one too wide for cells.
    const bool wide = random.Next() % 8u == 0u;
    const float w = wide ? random.Range(30.0f, 50.0f) : random.Range(0.2f, 5.0f);
    const engine::Vec3 at{random.Range(-20.0f, 20.0f), random.Range(-1.0f, 1.0f), random.Range(-20.0f, 20.0f)};
    return {at, at + engine::Vec3{w, random.Range(0.5f, 2.0f), wide ? w : random.Range(0.2f, 5.0f)}};
}

// Every entry met by each probe, in the order the grid visits them.
std::vector<std::vector<int>> Visits(engine::Grid& grid) {
    std::vector<std::vector<int>> visits;
    for (int x = -6; x <= 6; ++x)
        for (int z = -6; z <= 6; ++z) {
            const engine::Bounds probe{{x * 4.0f, -1.0f, z * 4.0f}, {x * 4.0f + 6.0f, 1.0f, z * 4.0f + 6.0f}};
            visits.emplace_back();
            grid.Query(probe, [&](int e) { visits.back().push_back(e); });
        }
    return visits;
}

}  // namespace

// A grid that follows entries as they are added, moved and removed (the last entry taking the
// removed one's number) and then sorts its cells visits entries exactly as a grid filed afresh,
// in entry order, does.
TEST(PhysicsGrid, KeptThroughRegistrationsItVisitsAsOneFiledAfresh) {
    Lcg random;
    engine::Grid kept;
    std::vector<std::optional<engine::Bounds>> boxes;  // the owner's list; empty: not placed
    for (int round = 0; round < 40; ++round) {
        for (int op = 0; op < 30; ++op) {
            const uint32_t pick = random.Next() % 10u;
            if (pick < 2 || boxes.empty()) {
                kept.AddEntry();
                boxes.emplace_back();
            } else if (pick < 3) {
                const int e = static_cast<int>(random.Next() % boxes.size());
                kept.RemoveEntry(e);
                boxes[static_cast<size_t>(e)] = boxes.back();
                boxes.pop_back();
            } else if (pick < 4) {
                const int e = static_cast<int>(random.Next() % boxes.size());
                kept.Remove(e);
                boxes[static_cast<size_t>(e)].reset();
            } else {
                const int e = static_cast<int>(random.Next() % boxes.size());
                const engine::Bounds b = RandomBox(random);
                kept.Place(e, b);
                boxes[static_cast<size_t>(e)] = b;
            }
        }
        kept.SortCells();
        engine::Grid fresh;
        fresh.Reset(boxes.size());
        for (size_t e = 0; e < boxes.size(); ++e)
            if (boxes[e]) fresh.Place(static_cast<int>(e), *boxes[e]);
        SCOPED_TRACE(round);
        ASSERT_EQ(Visits(kept), Visits(fresh));
    }
}

// Taken out, or filed as too large, an entry keeps no range: placed again in the cells it sat in
// before, it is filed there again rather than taken as never having left.
TEST(PhysicsGrid, AnEntryTakenOutAndPlacedBackWhereItWasIsFoundThere) {
    const engine::Bounds small{{1.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 2.0f}};
    const engine::Bounds wide{{-200.0f, 0.0f, -200.0f}, {200.0f, 1.0f, 200.0f}};
    auto found = [&small](engine::Grid& grid) {
        std::vector<int> met;
        grid.Query(small, [&](int e) { met.push_back(e); });
        return met;
    };
    engine::Grid grid;
    grid.AddEntry();
    grid.AddEntry();
    grid.Place(0, small);
    grid.Place(1, small);
    grid.Remove(0);
    grid.Place(0, small);
    grid.SortCells();
    EXPECT_EQ(found(grid), (std::vector<int>{0, 1}));
    grid.Place(0, wide);
    grid.Place(0, small);
    EXPECT_TRUE(grid.IsInCells(0));
    // Entry 1 takes entry 0's number and keeps its cells; placed again where it was, it stays.
    grid.RemoveEntry(0);
    grid.Place(0, small);
    grid.SortCells();
    EXPECT_EQ(found(grid), (std::vector<int>{0}));
    grid.Remove(0);
    grid.Place(0, small);
    EXPECT_EQ(found(grid), (std::vector<int>{0}));
}
