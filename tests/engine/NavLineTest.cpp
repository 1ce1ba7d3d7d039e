/*
 * Compares NavGrid::IsLineWalkable with a slow cell walk on random grids. ReferenceWalk turns both
 * end points into cell units and steps from cell line to cell line through IsWalkable. The test
 * then feeds the same segments to both and counts the answers, so that a run in which nearly every
 * line had the same answer would fail too. The generator has a fixed seed, and each draw moves it
 * on, so adding or reordering draws changes the grids and segments that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/Math.h"
#include "engine/nav/NavGrid.h"

namespace {

using namespace engine;

// The cell walk IsLineWalkable makes, written plainly: every cell looked up by its coordinates
// through IsWalkable, in the order the segment enters them.
bool ReferenceWalk(const NavGrid& grid, Vec3 a, Vec3 b) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kCornerTie = 1e-5f;
    if (grid.CellCount() == 0) return false;
    const NavGridOptions& o = grid.Options();
    const float inv = 1.0f / o.cellSize;
    const float ax = (a.x - o.origin.x) * inv, az = (a.z - o.origin.z) * inv;
    const float bx = (b.x - o.origin.x) * inv, bz = (b.z - o.origin.z) * inv;
    // This has to come before the casts below, since converting a non-finite float to int is
    // undefined.
    if (!std::isfinite(ax) || !std::isfinite(az) || !std::isfinite(bx) || !std::isfinite(bz)) return false;
    int x = static_cast<int>(std::floor(ax));
    int z = static_cast<int>(std::floor(az));
    if (!grid.IsWalkable(x, z)) return false;
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
    const int sz = dz > 0.0f ? 1 : (dz < 0.0f ? -1 : 0);
    // Progress is measured as the fraction t of the segment, and tDelta is the fraction one cell
    // takes. From x 0.5 to 2.5, tDeltaX is 0.5 and tMaxX starts at 0.25, then 0.75, then 1.25, so
    // cells 0, 1 and 2 are visited. An axis without movement gets infinity and is never stepped.
    const float tDeltaX = sx != 0 ? 1.0f / std::fabs(dx) : kInfinity;
    const float tDeltaZ = sz != 0 ? 1.0f / std::fabs(dz) : kInfinity;
    float tMaxX = sx > 0 ? (static_cast<float>(x) + 1.0f - ax) * tDeltaX
                         : (sx < 0 ? (ax - static_cast<float>(x)) * tDeltaX : kInfinity);
    float tMaxZ = sz > 0 ? (static_cast<float>(z) + 1.0f - az) * tDeltaZ
                         : (sz < 0 ? (az - static_cast<float>(z)) * tDeltaZ : kInfinity);
    // The bound includes 1, so a segment that ends on a cell line also enters the cell beyond it:
    // from 0 to 2 the crossings lie at 0.5 and 1.0, and cell 2 is checked. When both points
    // coincide both values are infinite, and the start cell alone decides.
    while (std::min(tMaxX, tMaxZ) <= 1.0f) {
        if (std::fabs(tMaxX - tMaxZ) <= kCornerTie) {
            // Through a corner the line touches both side cells, so both must be walkable; the
            // diagonal cell is checked at the end of the loop like any other.
            if (!grid.IsWalkable(x + sx, z) || !grid.IsWalkable(x, z + sz)) return false;
            x += sx;
            z += sz;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            x += sx;
            tMaxX += tDeltaX;
        } else {
            z += sz;
            tMaxZ += tDeltaZ;
        }
        if (!grid.IsWalkable(x, z)) return false;
    }
    return true;
}

}  // namespace

TEST(NavGrid, LineWalkabilityMatchesACellByCellWalkOnRandomGrids) {
    std::mt19937 rng(7);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    int walkable = 0, blocked = 0;
    for (int gridIndex = 0; gridIndex < 60; ++gridIndex) {
        NavGridOptions o;
        o.origin = {uniform(-20.0f, 20.0f), 0.0f, uniform(-20.0f, 20.0f)};
        const float sizes[] = {0.5f, 1.0f, 0.37f};
        o.cellSize = sizes[gridIndex % 3];
        o.width = 1 + below(40);
        o.depth = 1 + below(40);
        NavGrid grid;
        grid.Reset(o);
        // Densities run from 0 to 0.32 in five steps and cell sizes in three, so 60 grids meet
        // each pairing four times.
        const float density = static_cast<float>(gridIndex % 5) * 0.08f;
        for (int z = 0; z < o.depth; ++z)
            for (int x = 0; x < o.width; ++x)
                if (uniform(0.0f, 1.0f) < density) grid.SetWalkable(x, z, false);
        const float w = static_cast<float>(o.width) * o.cellSize, d = static_cast<float>(o.depth) * o.cellSize;
        // Cell corners, edge midpoints and centres (ties and axis-aligned runs), and points
        // anywhere, some off the grid.
        auto point = [&] {
            switch (below(3)) {
                case 0: {
                    const float half = below(2) == 0 ? 0.0f : 0.5f;
                    return Vec3{o.origin.x + (static_cast<float>(below(o.width + 3) - 1) + half) * o.cellSize, 0.0f,
                                o.origin.z + static_cast<float>(below(o.depth + 3) - 1) * o.cellSize};
                }
                case 1:
                    return Vec3{o.origin.x + (static_cast<float>(below(o.width)) + 0.5f) * o.cellSize, 0.0f,
                                o.origin.z + (static_cast<float>(below(o.depth)) + 0.5f) * o.cellSize};
                default:
                    return Vec3{o.origin.x + uniform(-2.0f, w + 2.0f), 0.0f, o.origin.z + uniform(-2.0f, d + 2.0f)};
            }
        };
        for (int k = 0; k < 2000; ++k) {
            const Vec3 a = point();
            Vec3 b = below(10) == 0 ? a : point();
            if (below(20) == 0) b.x = a.x;
            if (below(20) == 0) b.z = a.z;
            // Equal offsets on both axes make a 45 degree line, which runs through corners
            // whenever it starts on a corner or a centre.
            if (below(30) == 0) b.x = a.x + (b.z - a.z);  // through cell corners
            const bool expected = ReferenceWalk(grid, a, b);
            ASSERT_EQ(grid.IsLineWalkable(a, b), expected)
                << "grid " << gridIndex << ", (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << ")";
            ++(expected ? walkable : blocked);
        }
    }
    // Both answers are well represented.
    EXPECT_GT(walkable, 10000);
    // Out of 120000 segments each answer must come up more than 10000 times, or agreement would
    // prove little.
    EXPECT_GT(blocked, 10000);
}
