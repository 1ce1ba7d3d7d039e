// The walkable grid: a flat array of cells on the ground plane (x right, z forward), each
// walkable or blocked, plus connected-area labels kept in step with every change.
// Obstacles are rasterised region by region, so a box can be re-scanned without a full rebuild.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

/// Extents of a grid and which obstacles count.
struct NavGridOptions {
    Vec3 origin;               // world corner of cell (0, 0); origin.y is the ground height
    float cellSize = 1.0f;     // units per cell side
    int width = 100;           // cells along x
    int depth = 100;           // cells along z
    float stepHeight = 0.3f;   // obstacles whose top is at most this far above the ground are walked over
    float agentHeight = 2.0f;  // obstacles whose bottom is at least this far above the ground are walked under
    float agentRadius = 0.0f;  // obstacles grow by this much on every side

    /// Options whose cells cover `area` (x and z; the ground is area.min.y), `cellSize` units apart.
    static NavGridOptions Covering(const Bounds& area, float cellSize);
};

/// A cell coordinate; x along world x, z along world z.
struct GridCell {
    int x = 0;
    int z = 0;
    bool operator==(const GridCell&) const = default;
};

class NavGrid {
public:
    static constexpr int kMaxCellsPerSide = 4096;
    static constexpr int32_t kNoArea = -1;
    /// The eight steps to a neighbouring cell, sides first; bit k of MovesFrom is step k.
    static constexpr int kStepX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    static constexpr int kStepZ[8] = {0, 0, 1, -1, 1, 1, -1, -1};

    /// Sizes the grid from `options` (bad values are logged and replaced); every cell walkable.
    void Reset(const NavGridOptions& options);
    /// The options in use, after any replacement of bad values.
    [[nodiscard]] const NavGridOptions& Options() const { return opts; }
    /// Cells along x and along z.
    [[nodiscard]] int Width() const { return opts.width; }
    [[nodiscard]] int Depth() const { return opts.depth; }
    /// Units per cell side.
    [[nodiscard]] float CellSize() const { return opts.cellSize; }
    /// World y of the ground plane.
    [[nodiscard]] float GroundHeight() const { return opts.origin.y; }
    /// Width x depth; 0 before the first Reset.
    [[nodiscard]] size_t CellCount() const { return walkable.size(); }
    /// World box of the whole grid, from the ground up to the agent height.
    [[nodiscard]] Bounds Extent() const;

    /// True for a cell coordinate on the grid.
    [[nodiscard]] bool IsInside(int x, int z) const { return x >= 0 && z >= 0 && x < opts.width && z < opts.depth; }
    /// False outside the grid.
    [[nodiscard]] bool IsWalkable(int x, int z) const {
        return IsInside(x, z) && walkable[Index(x, z)] != 0;
    }
    /// The walkability of the cell under `world`; false outside the grid.
    [[nodiscard]] bool IsWalkableAt(Vec3 world) const;
    /// Marks one cell by hand (tests, tools). Areas are refreshed by RebuildAreas.
    void SetWalkable(int x, int z, bool value);
    /// Cells that are not walkable.
    [[nodiscard]] size_t BlockedCount() const;

    /// The cell under `world` (x and z only), or none outside the grid.
    [[nodiscard]] std::optional<GridCell> CellAt(Vec3 world) const;
    /// Centre of a cell on the ground plane.
    [[nodiscard]] Vec3 CellCenter(int x, int z) const;
    [[nodiscard]] Vec3 CellCenter(uint32_t index) const { return CellCenter(XOf(index), ZOf(index)); }
    /// Flat index of a cell (rows along x); the cell must be on the grid.
    [[nodiscard]] uint32_t Index(int x, int z) const { return static_cast<uint32_t>(z * opts.width + x); }
    /// Cell coordinates of a flat index.
    [[nodiscard]] int XOf(uint32_t index) const { return static_cast<int>(index % static_cast<uint32_t>(opts.width)); }
    [[nodiscard]] int ZOf(uint32_t index) const { return static_cast<int>(index / static_cast<uint32_t>(opts.width)); }
    /// Walkability by flat index; the index must be below CellCount().
    [[nodiscard]] bool IsWalkableIndex(uint32_t index) const { return walkable[index] != 0; }
    /// Changes with every change of the cells' moves (reset, rasterize, a cell set by hand), so
    /// anything worked out from them can tell that it is out of date. No two grids of a process
    /// share a revision, so a grid made anew in the place of another never matches its old one.
    [[nodiscard]] uint64_t Revision() const { return revision; }
    /// The steps (bits as kStepX / kStepZ) that lead from a cell to a walkable neighbour without
    /// cutting a corner (a diagonal needs both cells beside it); kept current with every change.
    [[nodiscard]] uint8_t MovesFrom(uint32_t index) const { return moves[index]; }

    /// Re-scans the cells whose area overlaps `region` (world box; the whole grid for a full
    /// scan): they become walkable, then every obstacle box that crosses the height band
    /// blocks the cells its grown footprint overlaps. Areas are refreshed by RebuildAreas.
    void Rasterize(const Bounds& region, std::span<const Bounds> obstacles);
    /// True if `obstacle` crosses the band between step height and agent height.
    [[nodiscard]] bool CrossesBand(const Bounds& obstacle) const;

    /// True if the segment a-b (x and z) only passes through walkable cells. Conservative: a
    /// segment through a cell corner needs both cells beside the corner.
    [[nodiscard]] bool IsLineWalkable(Vec3 a, Vec3 b) const;

    /// Labels connected walkable regions (cells joined through shared sides).
    void RebuildAreas();
    /// The area label of a cell, kNoArea when blocked.
    [[nodiscard]] int32_t AreaOf(uint32_t index) const { return area[index]; }

private:
    struct CellRange {
        int x0, z0, x1, z1;  // inclusive; empty when x1 < x0 or z1 < z0
    };
    /// Cells whose area overlaps the world rectangle [minX, maxX] x [minZ, maxZ]: with positive
    /// size, or also by touching it when `touching`.
    [[nodiscard]] CellRange Overlapping(float minX, float maxX, float minZ, float maxZ, bool touching) const;

    /// Recomputes MovesFrom for the cells of x0..x1, z0..z1 (clamped to the grid).
    void RefreshMoves(int x0, int z0, int x1, int z1);

    NavGridOptions opts;
    std::vector<uint8_t> walkable;
    std::vector<uint8_t> moves;
    std::vector<int32_t> area;
    std::vector<uint32_t> fillStack;
    uint64_t revision = 0;
};

}  // namespace engine
