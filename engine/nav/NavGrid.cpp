/*
 * Stores a grid of walkable and blocked cells and answers point, box and line queries on it. Reset
 * sizes the arrays; Rasterize and SetWalkable then change cells, and both go through RefreshMoves,
 * which updates the mask of open steps per cell and gives the grid a new revision. The area labels
 * are not part of that: RebuildAreas has to run after such changes before the labels match the
 * cells again. World positions become cell units by subtracting the origin and dividing by the
 * cell size.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Two boundary crossings closer than this (in segment parameter) count as one corner.
constexpr float kCornerTie = 1e-5f;
// Longest side (cells) of a segment walked without bounds checks.
constexpr float kInnerSpan = 1024.0f;

bool IsFinite(float v) { return std::isfinite(v); }
}  // namespace

// Rounds up so that the last cell covers the far edge: 10.5 units at cell size 1 give 11 cells. An
// unusable cell size is passed on with the default width and depth, and Reset replaces it.
NavGridOptions NavGridOptions::Covering(const Bounds& area, float cellSize) {
    NavGridOptions o;
    o.origin = area.min;
    o.cellSize = cellSize;
    if (cellSize > 0.0f && IsFinite(cellSize)) {
        o.width = std::max(1, static_cast<int>(std::ceil((area.max.x - area.min.x) / cellSize)));
        o.depth = std::max(1, static_cast<int>(std::ceil((area.max.z - area.min.z) / cellSize)));
    }
    return o;
}

// Bad options are logged and replaced in the stored copy, so the other methods can divide by the
// cell size and count on at least one cell per side. The tests written as a negated comparison
// also catch NaN.
void NavGrid::Reset(const NavGridOptions& options) {
    opts = options;
    if (!IsFinite(opts.origin.x) || !IsFinite(opts.origin.y) || !IsFinite(opts.origin.z)) {
        Log::Error("nav", "grid origin is not finite; using the world origin");
        opts.origin = Vec3::Zero();
    }
    if (!(opts.cellSize > 0.0f) || !IsFinite(opts.cellSize)) {
        Log::Error("nav", "grid cell size must be positive; using 1");
        opts.cellSize = 1.0f;
    }
    if (opts.width < 1 || opts.width > kMaxCellsPerSide || opts.depth < 1 || opts.depth > kMaxCellsPerSide) {
        Log::Error("nav", "grid of " + std::to_string(opts.width) + " x " + std::to_string(opts.depth) +
                              " cells is out of range; clamped to 1.." + std::to_string(kMaxCellsPerSide));
        opts.width = std::clamp(opts.width, 1, kMaxCellsPerSide);
        opts.depth = std::clamp(opts.depth, 1, kMaxCellsPerSide);
    }
    if (!IsFinite(opts.stepHeight) || !IsFinite(opts.agentHeight) || opts.agentHeight <= opts.stepHeight) {
        Log::Error("nav", "grid height band is empty; using step 0.3, agent height 2");
        opts.stepHeight = 0.3f;
        opts.agentHeight = 2.0f;
    }
    if (!(opts.agentRadius >= 0.0f) || !IsFinite(opts.agentRadius)) {
        Log::Error("nav", "agent radius must be zero or more; using 0");
        opts.agentRadius = 0.0f;
    }
    size_t count = static_cast<size_t>(opts.width) * static_cast<size_t>(opts.depth);
    walkable.assign(count, 1);
    moves.assign(count, 0);
    RefreshMoves(0, 0, opts.width - 1, opts.depth - 1);
    // An open grid is one area, so label 0 everywhere is what RebuildAreas would give.
    area.assign(count, 0);
    fillStack.clear();
    // A fill pushes each cell at most once, so this room is enough and RebuildAreas does not
    // allocate.
    fillStack.reserve(count);
}

// Recomputes the step masks of the cells in the given range, ends included. The range may reach
// past the grid, as it is clamped here, but the revision changes on each call, even if no mask
// does.
void NavGrid::RefreshMoves(int x0, int z0, int x1, int z1) {
    // Only equality is ever asked of a revision, so a count shared by every grid (and world)
    // of the process leaves every run the same.
    static std::atomic<uint64_t> lastRevision{0};
    revision = ++lastRevision;
    x0 = std::max(x0, 0), z0 = std::max(z0, 0);
    x1 = std::min(x1, opts.width - 1), z1 = std::min(z1, opts.depth - 1);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            uint8_t m = 0;
            for (int k = 0; k < 8; ++k) {
                const int dx = kStepX[k], dz = kStepZ[k];
                if (!IsWalkable(x + dx, z + dz)) continue;
                // A diagonal needs both cells beside it: the step from (4, 4) to (5, 5) is open
                // only if (5, 4) and (4, 5) are walkable too.
                if (dx != 0 && dz != 0 && (!IsWalkable(x + dx, z) || !IsWalkable(x, z + dz))) continue;
                m = static_cast<uint8_t>(m | (1u << k));
            }
            moves[Index(x, z)] = m;
        }
    }
}

Bounds NavGrid::Extent() const {
    Vec3 size{opts.cellSize * static_cast<float>(opts.width), opts.agentHeight,
              opts.cellSize * static_cast<float>(opts.depth)};
    return {opts.origin, opts.origin + size};
}

bool NavGrid::IsWalkableAt(Vec3 world) const {
    std::optional<GridCell> c = CellAt(world);
    return c && IsWalkable(c->x, c->z);
}

void NavGrid::SetWalkable(int x, int z, bool value) {
    assert(IsInside(x, z) && "cell outside the grid");
    if (!IsInside(x, z)) return;
    walkable[Index(x, z)] = value ? 1 : 0;
    // The masks of the cell and its eight neighbours can depend on it, hence the 3 x 3 block.
    RefreshMoves(x - 1, z - 1, x + 1, z + 1);
}

// Counts over the whole grid on each call.
size_t NavGrid::BlockedCount() const {
    return static_cast<size_t>(std::count(walkable.begin(), walkable.end(), uint8_t{0}));
}

std::optional<GridCell> NavGrid::CellAt(Vec3 world) const {
    if (walkable.empty()) return std::nullopt;
    float fx = (world.x - opts.origin.x) / opts.cellSize;
    float fz = (world.z - opts.origin.z) / opts.cellSize;
    // Negated so that NaN is turned away as well. The limits are tested as floats before the cast,
    // so a far position cannot overflow the int, and the cast rounds down because both values are
    // non-negative here. The far edge is outside: in a grid 10 cells wide, 9.5 is in cell 9 and 10
    // is in none.
    if (!(fx >= 0.0f) || !(fz >= 0.0f)) return std::nullopt;
    if (fx >= static_cast<float>(opts.width) || fz >= static_cast<float>(opts.depth)) return std::nullopt;
    GridCell c{static_cast<int>(fx), static_cast<int>(fz)};
    if (!IsInside(c.x, c.z)) return std::nullopt;
    return c;
}

Vec3 NavGrid::CellCenter(int x, int z) const {
    return {opts.origin.x + (static_cast<float>(x) + 0.5f) * opts.cellSize, opts.origin.y,
            opts.origin.z + (static_cast<float>(z) + 0.5f) * opts.cellSize};
}

// Gives the cells a box covers, ends included; an empty range has its last index below its first,
// so callers' loops do not run. `touching` decides the upper end only: a box ending at 3.0 in cell
// units takes cell 3 with it and stops at cell 2 without it, while one ending at 3.2 takes cell 3
// either way.
NavGrid::CellRange NavGrid::Overlapping(float minX, float maxX, float minZ, float maxZ, bool touching) const {
    CellRange r{0, 0, -1, -1};
    if (walkable.empty() || !(maxX >= minX) || !(maxZ >= minZ)) return r;
    const float inv = 1.0f / opts.cellSize;
    // Clamp in grid units first so that far boxes cannot overflow the cell index.
    auto toGrid = [](float v, float origin, float scale, int cells) {
        // The one cell of slack on both sides keeps a box beyond the grid empty: one far to the
        // left ends at -1, below first cell 0, and one far to the right starts at cells + 1, above
        // the last cell.
        return std::clamp((v - origin) * scale, -1.0f, static_cast<float>(cells) + 1.0f);
    };
    float fx0 = toGrid(minX, opts.origin.x, inv, opts.width);
    float fx1 = toGrid(maxX, opts.origin.x, inv, opts.width);
    float fz0 = toGrid(minZ, opts.origin.z, inv, opts.depth);
    float fz1 = toGrid(maxZ, opts.origin.z, inv, opts.depth);
    auto last = [touching](float f) {
        return touching ? static_cast<int>(std::floor(f)) : static_cast<int>(std::ceil(f)) - 1;
    };
    r.x0 = std::max(0, static_cast<int>(std::floor(fx0)));
    r.z0 = std::max(0, static_cast<int>(std::floor(fz0)));
    r.x1 = std::min(opts.width - 1, last(fx1));
    r.z1 = std::min(opts.depth - 1, last(fz1));
    return r;
}

// Both tests are strict. With the floor at 0, step height 0.3 and agent height 2, a box whose top
// is at 0.3 is stepped over and one whose underside is at 2 is walked under.
bool NavGrid::CrossesBand(const Bounds& obstacle) const {
    return obstacle.max.y > opts.origin.y + opts.stepHeight && obstacle.min.y < opts.origin.y + opts.agentHeight;
}

// The region is first made walkable and then blocked again from `obstacles`, so the list must hold
// every obstacle that reaches into it; blocks set there by SetWalkable are lost. Cells outside the
// region keep their state, so for a moved obstacle the region has to include the agent radius
// around its old and new place.
void NavGrid::Rasterize(const Bounds& region, std::span<const Bounds> obstacles) {
    // Every cell the region touches is re-scanned: doing a few more cells than needed is harmless.
    CellRange r = Overlapping(region.min.x, region.max.x, region.min.z, region.max.z, true);
    if (r.x1 < r.x0 || r.z1 < r.z0) return;
    for (int z = r.z0; z <= r.z1; ++z)
        std::fill_n(walkable.begin() + Index(r.x0, z), r.x1 - r.x0 + 1, uint8_t{1});
    const float g = opts.agentRadius;
    for (const Bounds& b : obstacles) {
        if (!CrossesBand(b)) continue;
        // The box grows by the agent radius, so a path along cell centres keeps that clearance:
        // with cells of 1 and radius 0.5, a box from x 3 to 4 blocks cells 2 to 4.
        CellRange o = Overlapping(b.min.x - g, b.max.x + g, b.min.z - g, b.max.z + g, false);
        int x0 = std::max(o.x0, r.x0), x1 = std::min(o.x1, r.x1);
        int z0 = std::max(o.z0, r.z0), z1 = std::min(o.z1, r.z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) walkable[Index(x, z)] = 0;
    }
    // A cell's moves depend on its neighbours, so the ring around the region changes too.
    RefreshMoves(r.x0 - 1, r.z0 - 1, r.x1 + 1, r.z1 + 1);
}

// True when each cell the segment passes through is walkable, the start cell included. Heights are
// ignored.
bool NavGrid::IsLineWalkable(Vec3 a, Vec3 b) const {
    if (walkable.empty()) return false;
    const float inv = 1.0f / opts.cellSize;
    const float ax = (a.x - opts.origin.x) * inv, az = (a.z - opts.origin.z) * inv;
    const float bx = (b.x - opts.origin.x) * inv, bz = (b.z - opts.origin.z) * inv;
    if (!IsFinite(ax) || !IsFinite(az) || !IsFinite(bx) || !IsFinite(bz)) return false;
    int x = static_cast<int>(std::floor(ax));
    int z = static_cast<int>(std::floor(az));
    if (!IsWalkable(x, z)) return false;

    // Walk the cells in the order the segment enters them (parameter t from 0 to 1).
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
    const int sz = dz > 0.0f ? 1 : (dz < 0.0f ? -1 : 0);
    // `tDelta` is the share of the segment that crosses one cell, and `tMax` the parameter of the
    // next boundary on that axis. From x 0.5 to 2.5 with z constant, tDeltaX is 0.5 and the
    // boundaries come at 0.25 and 0.75; the next, at 1.25, is past the end. An axis without
    // movement has infinity and is never stepped.
    const float tDeltaX = sx != 0 ? 1.0f / std::fabs(dx) : kInfinity;
    const float tDeltaZ = sz != 0 ? 1.0f / std::fabs(dz) : kInfinity;
    float tMaxX = sx > 0 ? (static_cast<float>(x) + 1.0f - ax) * tDeltaX
                         : (sx < 0 ? (ax - static_cast<float>(x)) * tDeltaX : kInfinity);
    float tMaxZ = sz > 0 ? (static_cast<float>(z) + 1.0f - az) * tDeltaZ
                         : (sz < 0 ? (az - static_cast<float>(z)) * tDeltaZ : kInfinity);
    // Each step changes x, z or both by one, so only a changed coordinate can leave the grid,
    // and the flat index follows the cell.
    const auto width = static_cast<unsigned>(opts.width), depth = static_cast<unsigned>(opts.depth);
    const ptrdiff_t stepX = sx, stepZ = static_cast<ptrdiff_t>(sz) * opts.width;
    ptrdiff_t cell = static_cast<ptrdiff_t>(Index(x, z));
    // One walk, with or without the bounds checks. The walk never goes more than one cell past
    // the end cell (a boundary met at the very end or within the corner tie), the float error of
    // t staying far below a cell's step for a segment this short; with two cells of margin to
    // the grid's edges it needs no bounds.
    const uint8_t* const cells = walkable.data();
    // `checked` is a type whose value is known at compile time, so the walk is built twice and the
    // unchecked one has no bounds tests. That one leaves x and z behind; only `cell` is current in
    // both.
    auto walk = [&](auto checked) {
        // A boundary met exactly at the end still counts, so a segment ending on an edge in its
        // direction of travel needs the cell beyond it too. With no movement at all both values
        // are infinite and the loop does not run.
        while (std::min(tMaxX, tMaxZ) <= 1.0f) {
            if (std::fabs(tMaxX - tMaxZ) <= kCornerTie) {
                // Through a corner: both cells beside it must be walkable.
                if constexpr (checked) {
                    x += sx;
                    z += sz;
                    // As unsigned, -1 becomes a huge number, so one comparison covers both edges.
                    if (static_cast<unsigned>(x) >= width || static_cast<unsigned>(z) >= depth) return false;
                }
                // The two side cells lie inside the grid whenever the old and the new cell do, so
                // they need no test of their own.
                if (cells[cell + stepX] == 0 || cells[cell + stepZ] == 0) return false;
                cell += stepX + stepZ;
                tMaxX += tDeltaX;
                tMaxZ += tDeltaZ;
            } else if (tMaxX < tMaxZ) {
                if constexpr (checked) {
                    x += sx;
                    if (static_cast<unsigned>(x) >= width) return false;
                }
                cell += stepX;
                tMaxX += tDeltaX;
            } else {
                if constexpr (checked) {
                    z += sz;
                    if (static_cast<unsigned>(z) >= depth) return false;
                }
                cell += stepZ;
                tMaxZ += tDeltaZ;
            }
            if (cells[cell] == 0) return false;
        }
        return true;
    };
    const float loX = std::min(ax, bx), hiX = std::max(ax, bx), loZ = std::min(az, bz), hiZ = std::max(az, bz);
    const bool inside = loX >= 2.0f && loZ >= 2.0f && hiX < static_cast<float>(opts.width - 2) &&
                        hiZ < static_cast<float>(opts.depth - 2) && hiX - loX <= kInnerSpan && hiZ - loZ <= kInnerSpan;
    return inside ? walk(std::false_type{}) : walk(std::true_type{});
}

// Flood fill that labels the walkable cells from 0 up, in the order of each area's lowest cell
// index; blocked cells keep kNoArea. Neither the step masks nor the revision change here.
void NavGrid::RebuildAreas() {
    const uint32_t count = static_cast<uint32_t>(walkable.size());
    std::fill(area.begin(), area.end(), kNoArea);
    int32_t next = 0;
    for (uint32_t seed = 0; seed < count; ++seed) {
        if (walkable[seed] == 0 || area[seed] != kNoArea) continue;
        fillStack.clear();
        fillStack.push_back(seed);
        area[seed] = next;
        while (!fillStack.empty()) {
            uint32_t i = fillStack.back();
            fillStack.pop_back();
            int x = XOf(i), z = ZOf(i);
            auto visit = [&](int nx, int nz) {
                if (!IsInside(nx, nz)) return;
                uint32_t n = Index(nx, nz);
                if (walkable[n] == 0 || area[n] != kNoArea) return;
                // Labelled when pushed, not when popped, so that a second neighbour does not push
                // the cell again.
                area[n] = next;
                fillStack.push_back(n);
            };
            // Four sides are enough: a diagonal step is open only when both cells beside it are
            // walkable, so its two ends are also joined by side steps.
            visit(x + 1, z);
            visit(x - 1, z);
            visit(x, z + 1);
            visit(x, z - 1);
        }
        ++next;
    }
}

}  // namespace engine
