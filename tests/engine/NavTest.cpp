/*
 * Tests navigation from the grid up to the components that walk on it. Scene tests create a World,
 * take NavSystem::Current(), add box colliders and scan them into a grid; colliders added after a
 * scan count once UpdateGraphs has been given their box. Planner tests fill a NavGrid by hand and
 * compare a long-lived GridPlanner with a fresh full search or with a plain A*. Follower and agent
 * tests set a destination and then drive frames with World::Step, since searches, movement and
 * queued updates are spread over frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Collider.h"

namespace {

using namespace engine;

// A 20 x 20 field of unit cells, ground at y = 0.
NavGridOptions Field(float agentRadius = 0.0f) {
    NavGridOptions o = NavGridOptions::Covering({{0, 0, 0}, {20, 2, 20}}, 1.0f);
    o.agentRadius = agentRadius;
    return o;
}

// The centre goes into the object's position and the extent into the collider, so moving the
// object later moves the obstacle with it. The pointer is borrowed, and callers here switch
// objects off or have them destroyed rather than delete them.
SceneObject* AddBox(World& world, Vec3 center, Vec3 size, const std::string& name = "Box") {
    SceneObject* o = world.CreateObject(name);
    o->transform().localPosition = center;
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// A box standing on the ground, from (x0, z0) to (x1, z1).
SceneObject* AddWall(World& world, float x0, float z0, float x1, float z1) {
    // The box spans y 0 to 2. For (9, 5) to (11, 15) the centre is (10, 1, 10) and the size (2, 2,
    // 10).
    return AddBox(world, {(x0 + x1) * 0.5f, 1.0f, (z0 + z1) * 0.5f}, {x1 - x0, 2.0f, z1 - z0}, "Wall");
}

// A pillar covering exactly cell (5, 5).
SceneObject* Pillar(World& world) { return AddBox(world, {5.5f, 1, 5.5f}, {1, 2, 1}, "Pillar"); }

void Steps(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
}

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Samples every segment densely and checks the cell under each sample.
bool StaysOnWalkableCells(const NavGrid& grid, const std::vector<Vec3>& points, std::string* where) {
    // A path of fewer than two points has no segment and passes, so callers that must have a path
    // check for that separately. The `where` text is written only on failure.
    for (size_t i = 1; i < points.size(); ++i) {
        Vec3 a = points[i - 1], b = points[i];
        // Samples lie about a hundredth of a cell apart, so a segment of 2 units on unit cells
        // gets about 200. The minimum of 1 keeps the division below valid when both ends coincide.
        // A corner cut shorter than the spacing can slip between two samples.
        int samples = std::max(1, static_cast<int>(Flat(a, b) / (grid.CellSize() * 0.01f)));
        for (int s = 0; s <= samples; ++s) {
            Vec3 p = Lerp(a, b, static_cast<float>(s) / static_cast<float>(samples));
            if (!grid.IsWalkableAt(p)) {
                *where = "segment " + std::to_string(i) + " at (" + std::to_string(p.x) + ", " +
                         std::to_string(p.z) + ")";
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- the grid

TEST(NavGrid, ScanBlocksCellsOfSolidEnabledCollidersCrossingTheHeightBand) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        float agentRadius;
        size_t blocked;
    };
    const Case cases[] = {
        {"one-cell pillar", [](World& w) { Pillar(w); }, 0.0f, 1},
        {"edges on cell lines block no neighbour", [](World& w) { AddWall(w, 4, 4, 6, 6); }, 0.0f, 4},
        {"agent radius grows the footprint", [](World& w) { Pillar(w); }, 0.5f, 9},
        {"trigger", [](World& w) { Pillar(w)->GetComponent<Collider>()->isTrigger = true; }, 0.0f, 0},
        {"disabled collider", [](World& w) { Pillar(w)->GetComponent<Collider>()->SetEnabled(false); }, 0.0f, 0},
        {"hidden object", [](World& w) { Pillar(w)->SetActive(false); }, 0.0f, 0},
        {"below the step height", [](World& w) { AddBox(w, {5.5f, 0.1f, 5.5f}, {1, 0.2f, 1}); }, 0.0f, 0},
        {"above the agent height", [](World& w) { AddBox(w, {5.5f, 3.0f, 5.5f}, {1, 1, 1}); }, 0.0f, 0},
        {"the floor itself", [](World& w) { AddBox(w, {10, -0.5f, 10}, {20, 1, 20}); }, 0.0f, 0},
        {"a walker's own collider", [](World& w) { Pillar(w)->AddComponent<PathFollower>(); }, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World for each case keeps the colliders of one case out of the next scan.
        World world;
        c.build(world);
        NavSystem& nav = NavSystem::Current();
        nav.Scan(Field(c.agentRadius));
        EXPECT_EQ(nav.Grid()->BlockedCount(), c.blocked);
    }
}

TEST(NavGrid, BadOptionsAreLoggedAndReplaced) {
    World world;
    // The capture is set up before Scan, because the errors are logged during that call.
    LogCapture log;
    NavGridOptions o = Field();
    o.cellSize = -2.0f;
    o.width = 0;
    NavSystem::Current().Scan(o);
    const NavGrid* grid = NavSystem::Current().Grid();
    ASSERT_NE(grid, nullptr);
    // Each bad value is replaced on its own: the cell size of -2 becomes 1 and the width of 0
    // becomes 1, so a usable grid still comes out.
    EXPECT_EQ(grid->CellSize(), 1.0f);
    EXPECT_EQ(grid->Width(), 1);
    EXPECT_TRUE(log.Contains("cell size", LogLevel::Error));
    EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));
}

// ---------------------------------------------------------------- path-finding

TEST(GridPathfinding, OpenFieldPathIsOneStraightSegment) {
    World world;
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    NavPath path = nav.FindPath({1.2f, 0, 3.7f}, {18.6f, 0, 15.1f});
    // Two points mean that smoothing removed every cell in between. The ends are the exact points
    // asked for, not the centres of their cells.
    ASSERT_EQ(path.points.size(), 2u);
    EXPECT_FALSE(path.partial);
    EXPECT_EQ(path.points.front(), (Vec3{1.2f, 0, 3.7f}));
    EXPECT_EQ(path.points.back(), (Vec3{18.6f, 0, 15.1f}));
}

TEST(GridPathfinding, PathAroundAWallTakesTheShortWayAndStaysOnWalkableCells) {
    World world;
    AddWall(world, 9, 3, 11, 17);
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    const Vec3 from{2, 0, 8}, to{18, 0, 8};
    NavPath path = nav.FindPath(from, to);

    // Round the near end of the wall the shortest way is 2 * |(7, 5)| + 2; round the far end, 2 * |(7, 9)| + 2.
    const float nearEnd = 2.0f * std::hypot(7.0f, 5.0f) + 2.0f;
    // With the numbers filled in, the near way is about 19.2 and the far way about 24.8.
    const float farEnd = 2.0f * std::hypot(7.0f, 9.0f) + 2.0f;
    EXPECT_FALSE(path.partial);
    EXPECT_GE(path.Length(), nearEnd - 1e-3f);
    // Corners of a path sit on cell centres, so it swings a little wider than the wall's true
    // corner. The 6 percent of slack allows about 20.4, still well short of the far way.
    EXPECT_LE(path.Length(), nearEnd * 1.06f);
    EXPECT_LT(path.Length(), farEnd);
    EXPECT_LE(path.points.size(), 5u) << "smoothing keeps only corners";
    std::string where;
    EXPECT_TRUE(StaysOnWalkableCells(*nav.Grid(), path.points, &where)) << where;
}

TEST(GridPathfinding, SmoothedPathsNeverCrossBlockedCells) {
    World world;
    Rng rng(7);
    for (int i = 0; i < 30; ++i) {
        float x = rng.Range(0.0f, 18.0f), z = rng.Range(0.0f, 18.0f);
        AddWall(world, x, z, x + rng.Range(0.3f, 2.5f), z + rng.Range(0.3f, 2.5f));
    }
    NavSystem& nav = NavSystem::Current();
    // The second pass scans the same walls again with a wider agent, which closes narrow gaps and
    // gives the planner a different grid.
    for (float radius : {0.0f, 0.4f}) {
        nav.Scan(Field(radius));
        const NavGrid& grid = *nav.Grid();
        int partial = 0;
        for (int q = 0; q < 300; ++q) {
            Vec3 from;
            // The start is drawn until it is walkable. From a blocked start the path would begin
            // inside an obstacle, and the check of walkable cells below would fail on its first
            // segment.
            do {
                from = {rng.Range(0.0f, 20.0f), 0, rng.Range(0.0f, 20.0f)};
            } while (!grid.IsWalkableAt(from));
            // The target may fall anywhere, also into a wall or a closed-off pocket; such queries
            // are expected to come back as partial paths.
            Vec3 to{rng.Range(0.0f, 20.0f), 0, rng.Range(0.0f, 20.0f)};
            NavPath path = nav.FindPath(from, to);
            ASSERT_FALSE(path.IsEmpty());
            EXPECT_EQ(path.points.front(), from);
            if (path.partial) {
                ++partial;
            } else {
                EXPECT_EQ(path.points.back(), to);
            }
            std::string where;
            EXPECT_TRUE(StaysOnWalkableCells(grid, path.points, &where))
                << "radius " << radius << " query " << q << ": " << where;
        }
        // Both kinds of path have to occur, otherwise one branch of the loop above would have
        // tested nothing.
        EXPECT_GT(partial, 0);
        EXPECT_LT(partial, 300);
    }
}

TEST(GridPathfinding, UnreachableTargetGivesPartialPathToTheClosestReachableCell) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Vec3 target;
        Vec3 expectedEnd;
    };
    // The expected end is the centre of the reachable cell nearest to the target. From (10.4, 9.8)
    // inside the block, (12.5, 9.5) is about 2.12 away and (10.5, 7.5) about 2.30. The pen leaves
    // cells 15 to 17 open inside its walls, so that target's own cell is walkable but cannot be
    // reached, and the path ends in front of the near wall. Off the grid, x stops at the last
    // column while z keeps its own cell.
    const Case cases[] = {
        {"target inside an obstacle", [](World& w) { AddWall(w, 8, 8, 12, 12); }, {10.4f, 0, 9.8f}, {12.5f, 0, 9.5f}},
        {"target in a walled pen",
         [](World& w) {
             AddWall(w, 14, 14, 19, 15);
             AddWall(w, 14, 18, 19, 19);
             AddWall(w, 14, 14, 15, 19);
             AddWall(w, 18, 14, 19, 19);
         },
         {16.2f, 0, 15.9f},
         {16.5f, 0, 13.5f}},
        {"target off the grid", [](World&) {}, {25, 0, 5.2f}, {19.5f, 0, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        c.build(world);
        NavSystem& nav = NavSystem::Current();
        nav.Scan(Field());
        NavPath path = nav.FindPath({2, 0, 2}, c.target);
        ASSERT_FALSE(path.IsEmpty());
        EXPECT_TRUE(path.partial);
        EXPECT_EQ(path.points.back(), c.expectedEnd);
        std::string where;
        EXPECT_TRUE(StaysOnWalkableCells(*nav.Grid(), path.points, &where)) << where;
    }
}

TEST(GridPathfinding, StartOnABlockedCellLeavesFromTheNearestWalkableCell) {
    World world;
    AddWall(world, 4, 4, 6, 6);
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    NavPath path = nav.FindPath({4.2f, 0, 5.1f}, {1.5f, 0, 5.1f});
    // Three points at least: the true start inside the wall, the centre of the free cell it steps
    // out to, and the target.
    ASSERT_GE(path.points.size(), 3u);
    EXPECT_EQ(path.points[0], (Vec3{4.2f, 0, 5.1f}));
    EXPECT_EQ(path.points[1], (Vec3{3.5f, 0, 5.5f}));
    EXPECT_FALSE(path.partial);
}

TEST(GridPathfinding, WithoutAGridPathsAreStraightLines) {
    World world;
    LogCapture log;
    NavPath path = NavSystem::Current().FindPath({1, 2, 3}, {7, 0, 9});
    // The end takes the height of the start, so the target's y of 0 comes back as 2.
    EXPECT_EQ(path.points, (std::vector<Vec3>{{1, 2, 3}, {7, 2, 9}}));
    EXPECT_TRUE(log.Contains("no grid", LogLevel::Warning));
}

// A 100 x 60 field split along z = 30 by a fence with a gap at the left end and a gate at
// x 78..82, and a wall up from the fence's far side at x 40..42: walks across the fence search
// long before they find a way through.
const std::vector<Bounds> kFence = {{{4, 0, 29}, {78, 2, 31}}, {{82, 0, 29}, {100, 2, 31}}, {{40, 0, 40}, {42, 2, 60}}};

// Builds the fence straight into a grid, without a World or colliders. RebuildAreas comes last
// because areas depend on which cells are walkable; the planner tests here repeat it after each
// batch of cell changes, before the next query.
NavGrid FencedField() {
    NavGrid grid;
    grid.Reset(NavGridOptions::Covering({{0, 0, 0}, {100, 2, 60}}, 1.0f));
    grid.Rasterize(grid.Extent(), kFence);
    grid.RebuildAreas();
    return grid;
}

// The points of the full search's path (no goal fields, nothing kept) from `from` to `to`.
std::vector<Vec3> FullSearchPoints(const NavGrid& grid, Vec3 from, Vec3 to) {
    // A new planner for each call has no kept paths or fields, so the result depends on the grid
    // and the two points alone.
    GridPlanner full;
    full.useGoalFields = false;
    NavPath reference;
    // EXPECT is used since ASSERT returns without a value and cannot stand in a function that
    // returns one. If the search fails, the points gathered so far are still returned.
    EXPECT_TRUE(full.FindPath(grid, from, to, reference));
    return reference.points;
}

// A plain A* in the planner's order (lower f, then lower h, then the lower cell index; a
// cell's way in changes only for a strictly cheaper one), with a std::set for its open list:
// the cells of its path, start first.
std::vector<uint32_t> PlainSearchCells(const NavGrid& grid, uint32_t start, uint32_t goal) {
    constexpr float kDiagonal = 1.41421356f;
    constexpr float kUnseen = std::numeric_limits<float>::infinity();
    // The length of the shortest walk in eight directions on an empty grid: diagonal steps for the
    // shorter side, straight ones for the rest. With dx 5 and dz 2 that is 3 + 2 * 1.414, about
    // 5.83. Walls can only lengthen it, so it never overestimates.
    auto h = [&](uint32_t c) {
        const int dx = std::abs(grid.XOf(c) - grid.XOf(goal)), dz = std::abs(grid.ZOf(c) - grid.ZOf(goal));
        const int lo = std::min(dx, dz), hi = std::max(dx, dz);
        return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
    };
    std::vector<float> g(grid.CellCount(), kUnseen);
    // Each cell starts out with `start` as its parent, so a goal that was never reached would give
    // the false path start, goal. Callers must therefore make sure beforehand that both cells lie
    // in the same area.
    std::vector<uint32_t> parent(grid.CellCount(), start);
    std::vector<bool> closed(grid.CellCount(), false);
    // Tuples compare from left to right, so the first entry has the lowest f, then the lowest h,
    // then the lowest index. That settles ties without any further code.
    std::set<std::tuple<float, float, uint32_t>> open{{h(start), h(start), start}};
    g[start] = 0.0f;
    while (!open.empty()) {
        const uint32_t cur = std::get<2>(*open.begin());
        open.erase(open.begin());
        closed[cur] = true;
        if (cur == goal) break;
        for (int k = 0; k < 8; ++k) {
            // Bit k tells whether step k may be taken from this cell. The neighbour's index is
            // computed without a bounds check, so these bits are what keeps it on the grid.
            if ((grid.MovesFrom(cur) & (1u << k)) == 0) continue;
            const auto n = static_cast<uint32_t>(static_cast<int>(cur) + NavGrid::kStepX[k] +
                                                 NavGrid::kStepZ[k] * grid.Width());
            // Steps 0 to 3 are straight and cost 1; steps 4 to 7 are diagonal.
            const float ng = g[cur] + (k < 4 ? 1.0f : kDiagonal);
            // An equal cost is turned away as well, so the first of several equally good parents
            // stays. Accepting ties would yield another path of the same length and break the
            // comparison with the planner.
            if (closed[n] || ng >= g[n]) continue;
            // The set cannot change an entry in place, so the old one is found by its rebuilt key
            // and removed. This must happen before g[n] is overwritten, as the key is made from
            // the old cost.
            if (g[n] != kUnseen) open.erase({g[n] + h(n), h(n), n});
            g[n] = ng;
            parent[n] = cur;
            open.insert({ng + h(n), h(n), n});
        }
    }
    // Parents lead from the goal back to the start, so the list is gathered in reverse and turned
    // round afterwards.
    std::vector<uint32_t> cells{goal};
    while (cells.back() != start) cells.push_back(parent[cells.back()]);
    std::reverse(cells.begin(), cells.end());
    return cells;
}

// On grids strewn with random blocks, where many ways are equally short, the planner's path
// turns only at cells of the plain search's path, in its order: its open list takes cells in
// the very order a plain one does, with goal fields or without.
TEST(GridPathfinding, PathsTurnOnlyAtCellsOfAPlainSearchsPath) {
    Rng rng(11);
    for (int round = 0; round < 6; ++round) {
        NavGrid grid;
        grid.Reset(NavGridOptions::Covering({{0, 0, 0}, {48, 2, 40}}, 1.0f));
        for (int block = 0; block < 40; ++block) {
            const int x = rng.Range(0, 46), z = rng.Range(0, 38), w = rng.Range(1, 3), d = rng.Range(1, 6);
            // The limits cut a block off at the edges of the 48 x 40 grid, so a block that starts
            // near the border stays within it.
            for (int i = x; i < std::min(x + w, 48); ++i)
                for (int j = z; j < std::min(z + d, 40); ++j) grid.SetWalkable(i, j, false);
        }
        grid.RebuildAreas();
        GridPlanner narrowed;  // kept across the pairs, so repeated goals get their fields
        GridPlanner full;
        full.useGoalFields = false;
        for (int pair = 0; pair < 24; ++pair) {
            const auto start = static_cast<uint32_t>(rng.Range(0, static_cast<int>(grid.CellCount())));
            const uint32_t goal = grid.Index(pair % 3 == 0 ? 2 : 45, pair % 2 == 0 ? 3 : 36);  // four goals, met often
            // Pairs without a connection are skipped, because PlainSearchCells needs a reachable
            // goal. Comparing areas settles that without a search.
            if (!grid.IsWalkableIndex(start) || !grid.IsWalkableIndex(goal) || grid.AreaOf(start) != grid.AreaOf(goal))
                continue;
            const std::vector<uint32_t> cells = PlainSearchCells(grid, start, goal);
            for (GridPlanner* planner : {&full, &narrowed}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " pair " << pair
                                                << (planner == &full ? " full" : " narrowed"));
                NavPath path;
                ASSERT_TRUE(planner->FindPath(grid, grid.CellCenter(start), grid.CellCenter(goal), path));
                // The index only moves forward, so corners must turn up among the plain cells in
                // walking order. A corner that is missing or out of order runs it to the end and
                // fails the assertion. The first and last points are left out, being the ends
                // asked for.
                size_t at = 0;
                for (size_t p = 1; p + 1 < path.points.size(); ++p) {
                    while (at < cells.size() && Flat(grid.CellCenter(cells[at]), path.points[p]) > 1e-4f) ++at;
                    ASSERT_LT(at, cells.size()) << "corner " << p << " at (" << path.points[p].x << ", "
                                                << path.points[p].z << ") is off the plain search's path";
                }
            }
        }
    }
}

// Lengths are those the full search found before goal fields existed. From the second long
// search to a goal on, searches to it are narrowed by its field; the second round runs every
// search again, all of them narrowed.
TEST(GridPathfinding, SearchesNarrowedByTheirGoalsFieldFindThePathsOfTheFullSearch) {
    const NavGrid grid = FencedField();
    struct Case {
        Vec3 from, to;
        float length;
    };
    // Two goals with five starts each, one goal after the other. In the first round the opening
    // search to a goal has no field yet, so both ways of searching are covered.
    const Case cases[] = {
        {{10, 0, 10}, {20, 0, 50}, 47.0499f},      {{50.5f, 0, 5}, {20, 0, 50}, 80.3367f},
        {{90, 0, 20}, {20, 0, 50}, 78.2019f},      {{30.25f, 0, 25.5f}, {20, 0, 50}, 54.9208f},
        {{99, 0, 1}, {20, 0, 50}, 99.7219f},       {{10, 0, 10}, {60, 0, 55}, 85.9654f},
        {{50.5f, 0, 5}, {60, 0, 55}, 69.4629f},    {{90, 0, 20}, {60, 0, 55}, 46.1388f},
        {{30.25f, 0, 25.5f}, {60, 0, 55}, 82.1620f}, {{99, 0, 1}, {60, 0, 55}, 66.8881f},
    };
    GridPlanner shared;
    NavPath path;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << c.from.x << ", " << c.from.z
                                            << " to " << c.to.x << ", " << c.to.z);
            ASSERT_TRUE(shared.FindPath(grid, c.from, c.to, path));
            EXPECT_NEAR(path.Length(), c.length, 1e-3f);
            std::string where;
            EXPECT_TRUE(StaysOnWalkableCells(grid, path.points, &where)) << where;
            GridPlanner full;
            full.useGoalFields = false;
            NavPath reference;
            ASSERT_TRUE(full.FindPath(grid, c.from, c.to, reference));
            // The points must match exactly and not merely in length: narrowing may save work but
            // must not choose another of several equally short paths.
            EXPECT_EQ(path.points, reference.points);
            if (round == 1) {
                EXPECT_TRUE(shared.LastUsedField());
                // Adding 1 turns the comparison into "no more than", so a narrowed search may take
                // as many cells as the full one but not more.
                EXPECT_LT(shared.LastExpandedCount(), full.LastExpandedCount() + 1);
            }
        }
    }
    EXPECT_EQ(shared.FieldCount(), 2u) << "one field per goal";
}

// A goal's field keeps the cells of each path found through it: the same walk again, also from
// another point of the start cell, is answered without a search and is still the full search's
// path from that point. A grid made anew in the old one's place, with the gap the kept path
// goes through plugged, is searched again.
TEST(GridPathfinding, AWalkAgainTakesThePathItsGoalsFieldKeptUntilTheGridIsMadeAnew) {
    // Not const, since the test later assigns a new grid to this same variable while the planner
    // lives on.
    NavGrid grid = FencedField();
    GridPlanner planner;
    NavPath path;
    const Vec3 to{20, 0, 50};
    auto fullSearch = [&](Vec3 from) { return FullSearchPoints(grid, from, to); };
    ASSERT_TRUE(planner.FindPath(grid, {90, 0, 20}, to, path));
    ASSERT_FALSE(planner.LastUsedField());
    ASSERT_TRUE(planner.FindPath(grid, {50.5f, 0, 5}, to, path));  // the second long search makes the field
    ASSERT_TRUE(planner.LastUsedField());
    ASSERT_GT(planner.LastExpandedCount(), 0u);
    struct Case {
        const char* what;
        Vec3 from;
    };
    // Both starts lie in cell (50, 5). Kept paths go by cell, so the second start must reuse the
    // cells and still get a path that begins at its own point.
    const Case cases[] = {{"the same point", {50.5f, 0, 5}}, {"another point of the start cell", {50.2f, 0, 5.3f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(planner.FindPath(grid, c.from, to, path));
        EXPECT_EQ(planner.LastExpandedCount(), 0u) << "answered by the kept path";
        EXPECT_EQ(path.points, fullSearch(c.from));
    }

    std::vector<Bounds> plugged = kFence;
    // This box closes the gap at x 0 to 4, which leaves the gate at x 78 to 82 as the one way
    // across.
    plugged.push_back({{0, 0, 29}, {4, 2, 31}});
    // The new grid has the address and the size of the old one. A planner that told grids apart by
    // those alone would answer from the kept path and walk through the plug.
    grid = NavGrid{};
    grid.Reset(NavGridOptions::Covering({{0, 0, 0}, {100, 2, 60}}, 1.0f));
    grid.Rasterize(grid.Extent(), plugged);
    grid.RebuildAreas();
    ASSERT_TRUE(planner.FindPath(grid, {50.5f, 0, 5}, to, path));
    EXPECT_GT(planner.LastExpandedCount(), 0u);
    EXPECT_EQ(path.points, fullSearch({50.5f, 0, 5}));
    EXPECT_GT(path.Length(), 90.0f) << "round by the other gap";
}

// A short walk, which never gets a field, is kept too: the same walk again takes no cell, from
// another point of its start cell is still that point's path, and after a change of the cells
// it is searched again.
TEST(GridPathfinding, AShortWalkAgainTakesItsKeptPathUntilTheCellsChange) {
    NavGrid grid = FencedField();
    GridPlanner planner;
    NavPath path;
    // Both ends lie on the near side of the fence, so the search stays short and no field is made
    // for this goal.
    const Vec3 from{10, 0, 10}, to{30, 0, 20};
    auto fullSearch = [&](Vec3 start) { return FullSearchPoints(grid, start, to); };
    ASSERT_TRUE(planner.FindPath(grid, from, to, path));
    ASSERT_GT(planner.LastExpandedCount(), 0u);
    // The two starts share cell (10, 10), so the second one tests reuse of the kept cells from a
    // different point.
    for (Vec3 start : {from, Vec3{10.3f, 0, 10.4f}}) {
        ASSERT_TRUE(planner.FindPath(grid, start, to, path));
        EXPECT_EQ(planner.LastExpandedCount(), 0u);
        EXPECT_FALSE(planner.LastUsedField());
        EXPECT_EQ(path.points, fullSearch(start));
    }
    // The first argument is the region to redo and the second the obstacles in it. The block lies
    // across the straight line, which passes x 20 at z 15, so an outdated path would cut right
    // through it.
    grid.Rasterize({{18, 0, 12}, {22, 2, 18}}, {{{18, 0, 12}, {22, 2, 18}}});
    grid.RebuildAreas();
    ASSERT_TRUE(planner.FindPath(grid, from, to, path));
    EXPECT_GT(planner.LastExpandedCount(), 0u);
    EXPECT_EQ(path.points, fullSearch(from));
}

// One planner kept while blocks are added between its queries smooths every path as a fresh
// planner does: what it keeps of the lines it tested never outlives the cells they crossed.
TEST(GridPathfinding, APlannerKeptAcrossGridChangesSmoothsAsAFreshOne) {
    Rng rng(23);
    NavGrid grid;
    grid.Reset(NavGridOptions::Covering({{0, 0, 0}, {40, 2, 30}}, 1.0f));
    grid.RebuildAreas();
    GridPlanner kept;
    // With three goals taken in turn, each is asked for four times a round, so the kept planner
    // has something to reuse before the cells change.
    const Vec3 goals[] = {{3.5f, 0, 3.5f}, {36.5f, 0, 26.5f}, {36.5f, 0, 3.5f}};
    for (int round = 0; round < 8; ++round) {
        for (int pair = 0; pair < 12; ++pair) {
            const Vec3 from{rng.Range(0.0f, 40.0f), 0, rng.Range(0.0f, 30.0f)};
            const Vec3 to = goals[pair % 3];
            SCOPED_TRACE(testing::Message() << "round " << round << " pair " << pair);
            NavPath path;
            GridPlanner fresh;
            NavPath reference;
            // The return values are compared as well, so both planners must also agree on when a
            // query fails.
            ASSERT_EQ(kept.FindPath(grid, from, to, path), fresh.FindPath(grid, from, to, reference));
            ASSERT_EQ(path.points, reference.points);
        }
        // Blocks pile up from round to round and never go away, so a line found clear earlier may
        // be blocked now.
        for (int block = 0; block < 6; ++block) {
            const int x = rng.Range(4, 36), z = rng.Range(4, 26);
            grid.SetWalkable(x, z, false);
        }
        grid.RebuildAreas();
    }
}

// ---------------------------------------------------------------- graph updates

TEST(NavGraphUpdates, QueuedUpdateAppliesBeforeTheNextQueryOrAtTheNextFrameFlushAtOnce) {
    enum class Apply { None, Query, NextFrame, Flush };
    struct Case {
        const char* name;
        Apply apply;
        bool wallSeen;
    };
    // The first case is the control: it shows that adding a collider alone does not touch the
    // grid, so the other three owe their detour to the update.
    const Case cases[] = {
        {"no update: the grid keeps the old scan", Apply::None, false},
        {"queued, applied before the next query", Apply::Query, true},
        {"queued, applied at the next frame", Apply::NextFrame, true},
        {"flushed at once", Apply::Flush, true},
    };
    const Vec3 from{2, 0, 10}, to{18, 0, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        NavSystem& nav = NavSystem::Current();
        nav.Scan(Field());
        // The wall comes after the scan, so the grid does not know of it until its box is passed
        // to UpdateGraphs.
        SceneObject* wall = AddWall(world, 9, 5, 11, 15);
        if (c.apply != Apply::None) {
            nav.UpdateGraphs(wall->GetComponent<Collider>()->WorldBounds());
            EXPECT_EQ(nav.PendingGraphUpdates(), 1u);
        }
        if (c.apply == Apply::NextFrame) world.Step();
        if (c.apply == Apply::Flush) nav.FlushGraphUpdates();
        if (c.apply == Apply::NextFrame || c.apply == Apply::Flush) {
            EXPECT_EQ(nav.PendingGraphUpdates(), 0u);
        }
        // In the Query case the update is still waiting at this point, and FindPath has to apply
        // it before it searches.
        NavPath path = nav.FindPath(from, to);
        EXPECT_EQ(nav.PendingGraphUpdates(), 0u);
        EXPECT_EQ(path.points.size() > 2, c.wallSeen);
        // The straight way is 16 long. Round an end of the wall it is at least 2 * |(7, 5)| + 2,
        // about 19.2, so 17 separates the two.
        EXPECT_EQ(path.Length() > 17.0f, c.wallSeen);
    }
}

TEST(NavGraphUpdates, RemovingAnObstacleAndUpdatingItsBoxFreesTheWay) {
    World world;
    SceneObject* wall = AddWall(world, 9, 5, 11, 15);
    NavSystem& nav = NavSystem::Current();
    // At radius 0.5 the wall blocks cells out to 8.5 and 11.5 in x, which lies beyond the
    // collider's own box.
    nav.Scan(Field(0.5f));
    const Vec3 from{2, 0, 10}, to{18, 0, 10};
    ASSERT_GT(nav.FindPath(from, to).points.size(), 2u);

    // The box is read while the wall is still active and is used after it has been switched off,
    // when the scan should find nothing there.
    Bounds box = wall->GetComponent<Collider>()->WorldBounds();
    wall->SetActive(false);
    nav.UpdateGraphs(box);
    nav.FlushGraphUpdates();
    EXPECT_EQ(nav.Grid()->BlockedCount(), 0u) << "the grown border outside the box is re-scanned too";
    EXPECT_EQ(nav.FindPath(from, to).points.size(), 2u);
}

// The fence's left gap is plugged while the goal's field is made; unplugging it must give the
// short way through the gap, which a field of the old grid would rule out.
TEST(NavGraphUpdates, AGridChangeDropsTheGoalFieldsMadeBeforeIt) {
    World world;
    for (const Bounds& b : kFence) AddBox(world, b.Center(), b.Size(), "Fence");
    // The plug spans x 0 to 4 and z 29 to 31, exactly the fence's left gap.
    SceneObject* plug = AddBox(world, {2, 1, 30}, {4, 2, 2}, "Plug");
    NavSystem& nav = NavSystem::Current();
    nav.Scan(NavGridOptions::Covering({{0, 0, 0}, {100, 2, 60}}, 1.0f));
    const Vec3 from{10, 0, 10}, to{20, 0, 50};
    float throughTheGate = 0.0f;
    // One search is not enough, as a field is made from the second long search to a goal on. Three
    // make sure that one exists and has been used before the grid changes.
    for (int i = 0; i < 3; ++i) throughTheGate = nav.FindPath(from, to).Length();
    EXPECT_GT(throughTheGate, 100.0f);

    const Bounds box = plug->GetComponent<Collider>()->WorldBounds();
    plug->SetActive(false);
    nav.UpdateGraphs(box);
    // No flush is needed, since the query applies the waiting update first. The stale field must
    // be gone by the time this same call searches.
    const NavPath throughTheGap = nav.FindPath(from, to);
    GridPlanner full;
    full.useGoalFields = false;
    NavPath reference;
    ASSERT_TRUE(full.FindPath(*nav.Grid(), from, to, reference));
    EXPECT_EQ(throughTheGap.points, reference.points);
    EXPECT_NEAR(throughTheGap.Length(), 47.0499f, 1e-3f);
}

TEST(NavGraphUpdates, ConfiguredGridIsScannedBeforeTheFirstQuerySoLaterObstaclesCount) {
    World world;
    NavSystem& nav = NavSystem::Current();
    // Configure puts the scan off until the grid is first needed, which is why the wall added on
    // the next line is found without any update.
    nav.Configure(Field());
    AddWall(world, 9, 5, 11, 15);
    EXPECT_GT(nav.FindPath({2, 0, 10}, {18, 0, 10}).points.size(), 2u);
}

TEST(NavGraphUpdates, GridBelongsToTheSceneThatConfiguredIt) {
    World world;
    world.RegisterScene(0, "Park", [](World& w) {
        AddWall(w, 9, 5, 11, 15);
        NavSystem::Current().Configure(Field());
    });
    world.RegisterScene(1, "Harbour", [](World&) {});
    world.LoadSceneNow(0);
    NavSystem& nav = NavSystem::Current();
    EXPECT_GT(nav.FindPath({2, 0, 10}, {18, 0, 10}).points.size(), 2u);
    LogCapture log;
    // The second scene configures no grid. After the load and one frame the first scene's grid
    // must be gone, or walkers would steer round walls that no longer exist.
    world.LoadSceneNow(1);
    world.Step();
    EXPECT_FALSE(nav.HasGrid());
    EXPECT_TRUE(log.Contains("dropped"));
}

TEST(NavGraphUpdates, UpdateRescansOnlyItsBox) {
    World world;
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    AddWall(world, 2, 2, 3, 3);
    AddWall(world, 12, 12, 13, 13);
    // The box covers the first wall, in cell (2, 2), and leaves out the one in cell (12, 12),
    // which therefore stays unknown to the grid although its collider is there.
    nav.UpdateGraphs({{1.5f, 0, 1.5f}, {3.5f, 2, 3.5f}});
    // Nothing flushes the update here, so the expectations below rely on it having been applied by
    // the time the grid is read.
    const NavGrid& grid = *nav.Grid();
    EXPECT_FALSE(grid.IsWalkable(2, 2));
    EXPECT_TRUE(grid.IsWalkable(12, 12));
    EXPECT_EQ(grid.BlockedCount(), 1u);
}

// ---------------------------------------------------------------- the path follower

struct FollowerScene {
    World world;
    SceneObject* walker = nullptr;
    PathFollower* follower = nullptr;

    // The empty field is scanned before the walker exists. A wall that a test adds later stays
    // invisible to the grid until its bounds go through UpdateGraphs.
    explicit FollowerScene(Vec3 start = {2, 0, 2}) {
        NavSystem::Current().Scan(Field());
        walker = world.CreateObject("Walker");
        walker->transform().localPosition = start;
        follower = walker->AddComponent<PathFollower>();
    }
};

TEST(PathFollower, EndOfPathFlagFollowsArrivalAndFreezesWhileDisabled) {
    FollowerScene s;
    PathFollower* f = s.follower;
    struct Row {
        const char* name;
        std::function<void()> act;
        int frames;
        bool reached;
    };
    // The rows form one continuous story: each starts from the position, destination and enabled
    // state that the row before left behind, so they cannot be reordered or run alone. In the
    // frozen row the destination moves 6 units away, yet the flag stays true because a disabled
    // follower does not update it. The row after it shows the flag falling within one frame of
    // being enabled again.
    const Row rows[] = {
        {"no destination", [] {}, 5, false},
        {"arrives", [f] { f->destination = {8, 0, 2}; }, 120, true},
        {"destination moved away", [f] { f->destination = {8, 0, 8}; }, 1, false},
        {"arrives again", [] {}, 120, true},
        {"destination nudged within reach", [f] { f->destination = {8.1f, 0, 8}; }, 1, true},
        {"disabled at the target, then the target moves: frozen", [f] {
             f->SetEnabled(false);
             f->destination = {2, 0, 8};
         }, 30, true},
        {"re-enabled with the target moved away", [f] { f->SetEnabled(true); }, 1, false},
        {"arrives at the moved target", [] {}, 120, true},
        {"disabled, re-enabled at the reached target", [f] {
             f->SetEnabled(false);
             f->SetEnabled(true);
         }, 1, true},
        {"destination cleared", [f] { f->ClearDestination(); }, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.act();
        Steps(s.world, r.frames);
        EXPECT_EQ(f->reachedEndOfPath(), r.reached);
    }
}

TEST(PathFollower, DisabledFollowerNeitherMovesNorUpdates) {
    FollowerScene s;
    s.follower->destination = {18, 0, 2};
    Steps(s.world, 10);
    Vec3 stoppedAt = s.walker->transform().Position();
    float remaining = s.follower->remainingDistance();
    s.follower->SetEnabled(false);
    // A new destination is set while the follower is off. Were it still updating, the remaining
    // distance would change even without a step.
    s.follower->destination = {2, 0, 18};
    Steps(s.world, 30);
    EXPECT_EQ(s.walker->transform().Position(), stoppedAt);
    EXPECT_EQ(s.follower->remainingDistance(), remaining);
}

TEST(PathFollower, CoversMaxSpeedTimesTimeOnGroundFacingTravel) {
    for (float speed : {1.5f, 4.0f, 7.5f}) {
        SCOPED_TRACE(speed);
        // The walker starts 0.7 above the ground, so the height check below shows that moving also
        // brings it down to the grid's level.
        FollowerScene s({1, 0.7f, 10});
        s.follower->maxSpeed = speed;
        s.follower->destination = {19.5f, 0, 10};
        Steps(s.world, 120);  // two seconds
        Vec3 p = s.walker->transform().Position();
        // Even at 7.5 the walker covers 15 of its 18.5 units, so arrival never cuts the distance
        // short.
        EXPECT_NEAR(p.x - 1.0f, speed * 2.0f, 1e-3f);
        EXPECT_NEAR(p.z, 10.0f, 1e-4f);
        EXPECT_EQ(p.y, 0.0f) << "kept on the grid's ground";
        EXPECT_NEAR(s.follower->velocity().Length(), speed, 1e-3f);
        EXPECT_NEAR(s.follower->remainingDistance(), 18.5f - speed * 2.0f, 1e-3f);
        EXPECT_GT(Dot(s.walker->transform().Forward(), Vec3::Right()), 0.999f);
    }
}

TEST(PathFollower, CannotMoveStandsStillButKnowsItsPath) {
    FollowerScene s;
    // Planning goes on without movement: the path and its full length of 6 are known while the
    // walker stays put.
    s.follower->canMove = false;
    s.follower->destination = {8, 0, 2};
    Steps(s.world, 60);
    EXPECT_EQ(s.walker->transform().Position(), (Vec3{2, 0, 2}));
    EXPECT_TRUE(s.follower->hasPath());
    EXPECT_NEAR(s.follower->remainingDistance(), 6.0f, 1e-4f);
    EXPECT_FALSE(s.follower->reachedEndOfPath());
}

TEST(PathFollower, RepathsPeriodicallyAroundAnObstacleThatAppears) {
    FollowerScene s({2, 0, 10});
    // At this speed the walker covers little more than half a unit in the whole test and is still
    // far from the wall when it plans again.
    s.follower->maxSpeed = 1.0f;
    s.follower->destination = {18, 0, 10};
    Steps(s.world, 2);
    ASSERT_EQ(s.follower->Path().size(), 2u);
    SceneObject* wall = AddWall(s.world, 9, 5, 11, 15);
    NavSystem::Current().UpdateGraphs(wall->GetComponent<Collider>()->WorldBounds());
    // At 60 frames a second 31 frames are just over half a second, so one planned repath falls
    // within them without the destination changing.
    Steps(s.world, 31);  // the repath rate is half a second
    EXPECT_GT(s.follower->Path().size(), 2u);
    std::string where;
    EXPECT_TRUE(StaysOnWalkableCells(*NavSystem::Current().Grid(), s.follower->Path(), &where)) << where;
}

TEST(PathFollower, KeepsItsPathOnAnUnchangedGridAndPlansAgainFromWhereAnotherMoveLeftIt) {
    FollowerScene s({2, 0, 10});
    s.follower->maxSpeed = 1.0f;
    s.follower->destination = {18, 0, 10};
    // A second and a half spans several repath times. On an unchanged grid none of them may
    // replace the path, so its front is still the starting point and not the walker's present
    // position.
    Steps(s.world, 90);
    ASSERT_FALSE(s.follower->Path().empty());
    EXPECT_EQ(s.follower->Path().front(), (Vec3{2, 0, 10})) << "planned once, from the start";
    // This places the walker well off its line without telling the follower, which must notice by
    // itself in the next frame and plan from there.
    s.walker->transform().SetPosition({10, 0, 14});
    s.world.Step();
    ASSERT_FALSE(s.follower->Path().empty());
    EXPECT_EQ(s.follower->Path().front(), (Vec3{10, 0, 14}));
    EXPECT_EQ(s.follower->Path().back(), (Vec3{18, 0, 10}));
}

TEST(PathFollower, TeleportPlacesOnTheGroundAndSearchesAtOnce) {
    FollowerScene s;
    s.follower->destination = {8, 0, 2};
    Steps(s.world, 2);
    s.follower->Teleport({8, 3, 5});
    // No frame runs between the teleport and these checks, so the new position, distance and path
    // must be ready when the call returns. The height of 3 is dropped to the ground, and 3 units
    // remain from z 5 to z 2.
    EXPECT_EQ(s.walker->transform().Position(), (Vec3{8, 0, 5}));
    EXPECT_NEAR(s.follower->remainingDistance(), 3.0f, 1e-4f);
    EXPECT_EQ(s.follower->Path().front(), (Vec3{8, 0, 5}));
}

TEST(PathFollower, SearchesThroughASiblingSeeker) {
    FollowerScene s;
    // The seeker joins after the follower, so the follower cannot depend on having found it when
    // it was itself created.
    Seeker* seeker = s.walker->AddComponent<Seeker>();
    s.follower->destination = {8, 0, 6};
    s.world.Step();
    EXPECT_EQ(seeker->LastPath(), s.follower->Path());
    EXPECT_EQ(seeker->LastPath().back(), (Vec3{8, 0, 6}));
}

// Five walkers on a budget of two searches a frame. Walker 0 asks again in the second frame,
// so its request is served after the three older ones still waiting.
TEST(PathFollower, SearchesPastTheFramesBudgetWaitForLaterFramesInRequestOrder) {
    World world;
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    nav.searchesPerFrame = 2;
    std::vector<PathFollower*> walkers;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = world.CreateObject("Walker" + std::to_string(i));
        o->transform().localPosition = {2, 0, 2.0f + 3.0f * static_cast<float>(i)};
        walkers.push_back(o->AddComponent<PathFollower>());
        walkers.back()->destination = {18, 0, 2.0f + 3.0f * static_cast<float>(i)};
    }
    struct Row {
        const char* frame;
        const char* pending;  // one letter per walker: P waits for its search, - holds its path
        size_t queued;
    };
    // The queue can be followed by hand. The first frame serves 0 and 1 and leaves 2, 3, 4. The
    // second serves 2 and 3, then 0 joins behind 4. The third serves 4 and 0 and empties it.
    const Row rows[] = {
        {"first: 0 and 1 searched", "--PPP", 3},
        {"second: 2 and 3 searched before the frame's calls, 0 asks again behind 4", "P---P", 2},
        {"third: 4, then 0", "-----", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        std::vector<Vec3> before;
        for (PathFollower* f : walkers) before.push_back(f->transform()->Position());
        world.Step();
        // The row's address tells which frame this is. The new destination is set after the step,
        // and walker 0 must still count as not pending below: asking happens in its next update,
        // not on assignment.
        if (&r == &rows[0]) walkers[0]->destination = {18, 0, 18};  // asks again next frame
        std::string pending;
        for (size_t i = 0; i < walkers.size(); ++i) {
            pending += walkers[i]->pathPending() ? 'P' : '-';
            if (walkers[i]->pathPending()) {
                EXPECT_EQ(walkers[i]->transform()->Position(), before[i]) << "walker " << i << " waits in place";
            }
        }
        EXPECT_EQ(pending, r.pending);
        EXPECT_EQ(nav.QueuedSearches(), r.queued);
        EXPECT_LE(nav.SearchesThisFrame(), 2);
    }
    for (PathFollower* f : walkers) {
        ASSERT_TRUE(f->hasPath());
        EXPECT_EQ(f->Path().back(), f->destination);
    }
}

TEST(PathFollower, AQueuedFollowerThatIsDisabledIsDroppedAndAsksAgainWhenEnabled) {
    World world;
    NavSystem& nav = NavSystem::Current();
    nav.Scan(Field());
    // With one search a frame, the first follower uses up the budget and the second is left in the
    // queue.
    nav.searchesPerFrame = 1;
    PathFollower* first = world.CreateObject("First")->AddComponent<PathFollower>();
    PathFollower* second = world.CreateObject("Second")->AddComponent<PathFollower>();
    first->destination = {8, 0, 2};
    second->destination = {8, 0, 2};
    world.Step();
    ASSERT_TRUE(second->pathPending());
    second->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(second->pathPending());
    EXPECT_FALSE(second->hasPath());
    EXPECT_EQ(nav.QueuedSearches(), 0u);
    // The first follower already holds its path on an unchanged grid and asks for nothing, so the
    // single search is free for the second.
    second->SetEnabled(true);
    world.Step();
    EXPECT_TRUE(second->hasPath()) << "the frame had its search left";
}

// The fenced field as scene obstacles, searched at `cells` cells a frame.
struct LongWalkScene {
    World world;
    NavSystem* nav = nullptr;

    explicit LongWalkScene(size_t cells) {
        for (const Bounds& b : kFence) AddBox(world, b.Center(), b.Size(), "Fence");
        nav = &NavSystem::Current();
        nav->Scan(NavGridOptions::Covering({{0, 0, 0}, {100, 2, 60}}, 1.0f));
        // The limit comes after the scan and applies to the searches made by the frames that
        // follow.
        nav->searchCellsPerFrame = cells;
    }
    // The destination is set before any frame has run, so walkers first ask when the world steps.
    // The tests rely on an earlier walker asking before a later one.
    PathFollower* Walker(const std::string& name, Vec3 from, Vec3 to) {
        SceneObject* o = world.CreateObject(name);
        o->transform().localPosition = from;
        PathFollower* f = o->AddComponent<PathFollower>();
        f->destination = to;
        return f;
    }
    // The path and cell count of the search in one go on the grid as it is now.
    NavPath FullSearch(Vec3 from, Vec3 to, size_t* cells = nullptr) {
        // Works outside the system's queue and cell budget, on the grid as it stands at the time
        // of the call. After an update it therefore gives the path for the changed cells.
        GridPlanner planner;
        planner.useGoalFields = false;
        NavPath path;
        EXPECT_TRUE(planner.FindPath(*nav->Grid(), from, to, path));
        if (cells != nullptr) *cells = planner.LastExpandedCount();
        return path;
    }
};

// A walk across the fence takes more cells than a frame has: its walker waits in place while
// the search goes on, frame by frame, then walks the path the search in one go finds. A short
// walk asked for behind it waits for it, and is served in the frame it ends.
TEST(PathFollower, ASearchLongerThanAFramesCellsGoesOnOverFramesWhileItsFollowerWaits) {
    constexpr size_t kCells = 200;
    LongWalkScene s(kCells);
    const Vec3 from{50.5f, 0, 5}, to{20, 0, 50};
    size_t cells = 0;
    const NavPath reference = s.FullSearch(from, to, &cells);
    // Rounded up to whole frames: 600 cells need 3 frames and 601 need 4. This holds only if the
    // system's search takes the same cells as the search in one go.
    const int frames = static_cast<int>((cells + kCells - 1) / kCells);
    // Guards the test itself: with fewer frames the loop below would have little waiting to
    // observe.
    ASSERT_GT(frames, 3);
    PathFollower* longWalk = s.Walker("Long", from, to);
    PathFollower* shortWalk = s.Walker("Short", {90, 0, 5}, {95, 0, 5});
    // Stops one frame short of the end, so the search must still be going on in each pass; the
    // step after the loop finishes it.
    for (int frame = 1; frame < frames; ++frame) {
        s.world.Step();
        SCOPED_TRACE(testing::Message() << "frame " << frame << " of " << frames);
        EXPECT_TRUE(s.nav->IsSearchGoingOn());
        EXPECT_LE(s.nav->SearchCellsThisFrame(), kCells);
        EXPECT_TRUE(longWalk->pathPending());
        EXPECT_TRUE(shortWalk->pathPending()) << "asked after the long walk, so served after it";
        // The search in progress no longer counts as queued, so the short walk is the one entry.
        EXPECT_EQ(s.nav->QueuedSearches(), 1u);
        EXPECT_EQ(longWalk->transform()->Position(), from) << "waits where it stands";
    }
    s.world.Step();
    EXPECT_FALSE(s.nav->IsSearchGoingOn());
    EXPECT_FALSE(longWalk->pathPending());
    EXPECT_FALSE(shortWalk->pathPending());
    EXPECT_EQ(longWalk->Path(), reference.points);
    EXPECT_NE(longWalk->transform()->Position(), from) << "walks in the frame its path came";
    EXPECT_EQ(shortWalk->Path().back(), (Vec3{95, 0, 5}));
}

// A search that goes on over frames and what befalls it before it ends.
TEST(PathFollower, ASearchGoingOnOverFramesStartsAgainOnAChangedGridAndEndsWithItsFollower) {
    const Vec3 from{50.5f, 0, 5}, to{20, 0, 50};
    enum class Event { kGapPlugged, kWalkerDestroyed, kWalkerDisabled };
    struct Case {
        const char* name;
        Event event;
    };
    const Case cases[] = {
        {"the gap it goes through is plugged: searched again on the new grid", Event::kGapPlugged},
        {"its walker is destroyed: dropped, and the walk behind it is served", Event::kWalkerDestroyed},
        {"its walker is switched off: dropped, and it asks again once on", Event::kWalkerDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongWalkScene s(200);
        PathFollower* longWalk = s.Walker("Long", from, to);
        PathFollower* shortWalk = s.Walker("Short", {90, 0, 5}, {95, 0, 5});
        // Two frames take at most 400 cells, too few for this walk, so each event strikes a search
        // that is half done.
        Steps(s.world, 2);
        ASSERT_TRUE(s.nav->IsSearchGoingOn());
        switch (c.event) {
            case Event::kGapPlugged: {
                SceneObject* plug = AddBox(s.world, {2, 1, 30}, {4, 2, 2}, "Plug");
                s.nav->UpdateGraphs(plug->GetComponent<Collider>()->WorldBounds());
                break;
            }
            // The follower goes with its object, so longWalk must not be used from here on; the
            // later blocks check the event for that reason.
            case Event::kWalkerDestroyed: Destroy(longWalk->gameObject()); break;
            case Event::kWalkerDisabled: longWalk->SetEnabled(false); break;
        }
        s.world.Step();
        if (c.event != Event::kGapPlugged) {
            EXPECT_FALSE(shortWalk->pathPending()) << "served once the search before it was dropped";
            if (c.event == Event::kWalkerDisabled) {
                EXPECT_FALSE(longWalk->pathPending());
                EXPECT_FALSE(longWalk->hasPath());
                longWalk->SetEnabled(true);
            }
        }
        if (c.event != Event::kWalkerDestroyed) {
            // The limit of 200 frames lets a search that never ends fail the assertion below
            // instead of hanging the test.
            for (int frame = 0; frame < 200 && !longWalk->hasPath(); ++frame) s.world.Step();
            ASSERT_TRUE(longWalk->hasPath());
            // The reference is computed after the event, so in the plugged case it is the path on
            // the new grid, and cells left over from the old search would show up as a difference.
            EXPECT_EQ(longWalk->Path(), s.FullSearch(from, to).points);
            NavPath walked;
            walked.points = longWalk->Path();
            if (c.event == Event::kGapPlugged) {
                EXPECT_GT(walked.Length(), 90.0f) << "round by the far gap";
            }
        }
    }
}

// ---------------------------------------------------------------- seeker and destination setter

TEST(Seeker, StartPathCallsBackBeforeReturningAndKeepsThePath) {
    World world;
    AddWall(world, 9, 5, 11, 15);
    NavSystem::Current().Scan(Field());
    Seeker* seeker = world.CreateObject("Requester")->AddComponent<Seeker>();
    EXPECT_TRUE(seeker->LastPath().empty());
    int calls = 0;
    NavPath seen;
    // The callback writes to locals by reference. That works because it runs before StartPath
    // returns, which the count checked straight afterwards confirms without any frame having run.
    seeker->StartPath({2, 0, 10}, {18, 0, 10}, [&](const NavPath& p) {
        ++calls;
        seen = p;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.points, seeker->LastPath());
    EXPECT_GT(seen.points.size(), 2u);
}

TEST(DestinationSetter, FollowerChasesAMovingTarget) {
    FollowerScene s;
    auto* setter = s.walker->AddComponent<DestinationSetter>();
    SceneObject* target = s.world.CreateObject("Target");
    target->transform().localPosition = {10, 0, 4};
    setter->SetTarget(&target->transform());
    ASSERT_EQ(setter->Target(), &target->transform());
    // In 240 frames the target moves 4 units, from z 4 to z 8. The destination must match it after
    // every frame, so the setter may not lag a frame behind.
    for (int i = 0; i < 240; ++i) {
        target->transform().Translate({0, 0, 1.0f / 60.0f});  // one unit per second along z
        s.world.Step();
        EXPECT_EQ(s.follower->destination, target->transform().Position());
    }
    EXPECT_LT(Flat(s.walker->transform().Position(), target->transform().Position()), 0.3f);

    setter->SetEnabled(false);
    target->transform().Translate({0, 0, 2});
    s.world.Step();
    EXPECT_NE(s.follower->destination, target->transform().Position()) << "a disabled setter steers nothing";

    setter->SetEnabled(true);
    Vec3 last = target->transform().Position();
    // No frame has run since the setter was switched on again, yet the follower must end up with
    // the target's last position. The setter therefore has to read it before the target is gone
    // and then leave the destination alone.
    s.world.Destroy(target);
    Steps(s.world, 3);
    EXPECT_EQ(setter->Target(), nullptr);
    EXPECT_EQ(s.follower->destination, last);
}

// ---------------------------------------------------------------- the navigation agent

TEST(NavAgent, RemainingDistanceIsKnownAtOnceAndTheAgentStopsAtItsStoppingDistance) {
    for (float stopping : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(stopping);
        World world;
        SceneObject* o = world.CreateObject("Passenger");
        o->transform().localPosition = {0, 0, 0};
        auto* agent = o->AddComponent<NavAgent>();
        agent->speed = 2.0f;
        agent->stoppingDistance = stopping;
        ASSERT_TRUE(agent->SetDestination({6, 0, 8}));
        // No grid is scanned in this test. The distance comes straight from the offset (6, 8),
        // which is 10 long, and is ready before the first frame.
        EXPECT_FLOAT_EQ(agent->remainingDistance(), 10.0f);
        EXPECT_TRUE(agent->hasPath());
        EXPECT_FALSE(agent->pathPending());

        Steps(world, 60);
        EXPECT_NEAR(agent->remainingDistance(), 8.0f, 1e-3f);
        EXPECT_NEAR(agent->velocity().Length(), 2.0f, 1e-3f);

        // Six more seconds at speed 2 would cover 12 units with at most 8 left, so each of the
        // three agents has time to stop.
        Steps(world, 360);
        EXPECT_LE(agent->remainingDistance(), stopping);
        // A full step is about 0.033 long, more than the 0.01 allowed here, so the last step must
        // be shortened to end at the stopping distance. At a distance of 0 the agent has to arrive
        // exactly.
        EXPECT_GE(agent->remainingDistance(), stopping - 0.01f);
        EXPECT_EQ(agent->velocity(), Vec3{});
        // Measured again from where it stands, as a walker does every frame.
        ASSERT_TRUE(agent->SetDestination({6, 0, 8}));
        EXPECT_LE(agent->remainingDistance(), stopping);
    }
}

TEST(NavAgent, DestinationWithinStoppingDistanceNeedsNoStep) {
    World world;
    auto* agent = world.CreateObject("Passenger")->AddComponent<NavAgent>();
    agent->stoppingDistance = 1.0f;
    agent->SetDestination({0.6f, 0, 0});
    // The target is 0.6 away with a stopping distance of 1, so the agent counts as arrived before
    // any frame, and the step below must not pull it closer.
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
    world.Step();
    EXPECT_EQ(agent->transform()->Position(), Vec3{});
}

TEST(NavAgent, StoppedOrDisabledAgentStaysPut) {
    World world;
    auto* agent = world.CreateObject("Passenger")->AddComponent<NavAgent>();
    agent->SetDestination({5, 0, 0});
    agent->isStopped = true;
    Steps(world, 30);
    EXPECT_EQ(agent->transform()->Position(), Vec3{});
    // Stopping holds back the movement alone; the destination and its distance of 5 stay, so the
    // agent could go on later.
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 5.0f);

    agent->isStopped = false;
    agent->SetEnabled(false);
    Steps(world, 30);
    EXPECT_EQ(agent->transform()->Position(), Vec3{});
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination({1, 0, 0}));
    EXPECT_TRUE(log.Contains("inactive agent", LogLevel::Warning));
    // A refused call leaves the earlier destination in place rather than clearing it or half
    // accepting the new one.
    EXPECT_EQ(agent->destination(), (Vec3{5, 0, 0}));
}

TEST(NavMeshBuilder, AreaFollowsTheTrackedShipWithinAFewFrames) {
    World world;
    SceneObject* ship = world.CreateObject("Ship");
    auto* builder = world.CreateObject("Builder")->AddComponent<NavMeshBuilder>();
    builder->size = {10, 4, 6};
    builder->framesBetweenBuilds = 3;
    builder->tracked = ship;
    auto* agent = world.CreateObject("Passenger")->AddComponent<NavAgent>();
    world.Step();
    EXPECT_EQ(builder->Area().Center(), Vec3{});
    EXPECT_TRUE(agent->isOnNavMesh());

    ship->transform().localPosition = {30, 0, 0};
    // With 3 frames between builds, three steps are enough for one build to fall after the ship
    // has moved, wherever the counter stood.
    Steps(world, 3);
    EXPECT_EQ(builder->Area().Center(), (Vec3{30, 0, 0}));
    EXPECT_EQ(builder->Area().Size(), (Vec3{10, 4, 6}));
    // The area now spans x 25 to 35 and z -3 to 3, which leaves the agent at the origin outside.
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform()->localPosition = {33, 0, 2};
    // No frame runs after the agent is moved, so the answer must come from its present position.
    // Switching the builder off below likewise takes effect at once.
    EXPECT_TRUE(agent->isOnNavMesh());

    builder->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
