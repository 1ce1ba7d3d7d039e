// The navigation subsystem of a world: owns the walkable grid and its planner, applies queued
// graph updates (before the next path query, or in the input phase of the next frame), and
// keeps the list of run-time walkable areas that navigation agents stand on.
#pragma once
#include <optional>
#include <vector>

#include "engine/Handle.h"
#include "engine/World.h"
#include "engine/nav/GridPlanner.h"
#include "engine/nav/NavGrid.h"

namespace engine {

class NavMeshBuilder;

class NavSystem : public Subsystem {
public:
    /// The current world's navigation system (created on first use).
    static NavSystem& Current() { return World::Current().System<NavSystem>(); }

    /// Sets the grid's extents, cell size and obstacle band; the scene is scanned before the
    /// next path query or in the next frame, so obstacles made after this call still count.
    void Configure(const NavGridOptions& options);
    /// Sets the grid and scans the scene's solid colliders at once.
    void Scan(const NavGridOptions& options);
    /// Scans again at once with the current options; ignored without a grid.
    void Rebuild();
    /// Drops the grid; paths become straight lines.
    void Clear();
    /// True once a grid is configured (and until it is cleared or its scene unloads).
    [[nodiscard]] bool HasGrid() const { return hasGrid; }
    /// The grid with every pending scan and update applied; null without a grid.
    [[nodiscard]] const NavGrid* Grid();
    /// Changes whenever the walkable grid changes or a change is queued (configure, scan,
    /// rebuild, clear, a queued graph update, a scene's grid dropped); paths compare against it.
    [[nodiscard]] uint64_t GridVersion() const { return gridVersion; }
    /// Ground height of the grid, or none without a grid.
    [[nodiscard]] std::optional<float> GroundHeight() const;

    /// A path from `from` to `to` through the grid (a straight line without one). Empty only
    /// when the grid has no walkable cell.
    [[nodiscard]] NavPath FindPath(Vec3 from, Vec3 to);
    /// As above into `out`, reusing its storage; false when no path could be made.
    bool FindPath(Vec3 from, Vec3 to, NavPath& out);

    /// Queues a re-scan of the cells in the world box `box` (grown by the agent radius).
    /// Ignored without a grid.
    void UpdateGraphs(const Bounds& box);
    /// Applies every queued scan and update now.
    void FlushGraphUpdates();
    /// Boxes queued and not yet applied.
    [[nodiscard]] size_t PendingGraphUpdates() const { return pending.size(); }

    /// Run-time walkable areas; NavMeshBuilder adds itself while enabled.
    void AddArea(NavMeshBuilder* builder);
    void RemoveArea(NavMeshBuilder* builder);
    /// True on a walkable grid cell or inside an enabled builder's area.
    [[nodiscard]] bool IsOnNavMesh(Vec3 point);

    /// Applies queued scans and updates at the start of each frame.
    void SampleInput() override;

private:
    void DropGridOfOtherScene();
    void CollectObstacles();

    NavGrid grid;
    GridPlanner planner;
    NavGridOptions options;
    bool hasGrid = false;
    bool scanPending = false;
    bool warnedNoGrid = false;
    int gridScene = -1;
    uint64_t gridVersion = 1;
    std::vector<Bounds> pending;
    std::vector<Bounds> obstacles;
    std::vector<Handle<NavMeshBuilder>> areas;
};

}  // namespace engine
