// The navigation subsystem of a world: owns the walkable grid and its planner, applies queued
// graph updates (before the next path query, or in the input phase of the next frame), spreads
// the path followers' searches over frames (at most searchesPerFrame a frame, oldest request
// first) and the making of goal fields (kFieldCellsPerFrame cells a frame), and keeps the list
// of run-time walkable areas that navigation agents stand on.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/Handle.h"
#include "engine/World.h"
#include "engine/nav/GridPlanner.h"
#include "engine/nav/NavGrid.h"

namespace engine {

class NavMeshBuilder;
class PathFollower;

class NavSystem : public Subsystem {
public:
    /// Path searches a frame runs by default: a crowd arriving at once is planned within a few
    /// frames while no frame runs more than a few searches.
    static constexpr int kSearchesPerFrame = 4;
    /// Searches one frame may run (at least 1). Every query counts (FindPath, a Seeker, a
    /// follower's SearchPath or Teleport); only the followers' own re-plans wait for a later frame.
    int searchesPerFrame = kSearchesPerFrame;
    /// Cells of a goal's distance field made a frame: a field is made over a few frames, never
    /// inside the search that asks for it.
    static constexpr size_t kFieldCellsPerFrame = 3000;
    /// Cells the followers' searches take from the open list in a frame by default.
    static constexpr size_t kSearchCellsPerFrame = 1500;
    /// Cells a frame's searches may take (at least 1). Every query counts; a follower's search
    /// that needs more than the frame has left goes on in the next frames while its follower
    /// waits, and the requests behind it wait until it is done.
    size_t searchCellsPerFrame = kSearchCellsPerFrame;

    NavSystem();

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
    /// Ground height of the grid, or none without a grid. Inline: every walker asks every frame.
    [[nodiscard]] std::optional<float> GroundHeight() const {
        if (!hasGrid) return std::nullopt;
        return options.origin.y;
    }

    /// A path from `from` to `to` through the grid (a straight line without one). Empty only
    /// when the grid has no walkable cell.
    [[nodiscard]] NavPath FindPath(Vec3 from, Vec3 to);
    /// As above into `out`, reusing its storage; false when no path could be made.
    bool FindPath(Vec3 from, Vec3 to, NavPath& out);

    /// Searches a path for `follower` now when this frame has a search and cells left and no
    /// older request waits, and hands it over: true. Otherwise false: the follower is queued
    /// behind the older requests, or its search goes on in the next frames. Queued followers are
    /// searched in the input phase of later frames, oldest first, while the frame's searches and
    /// cells last (one destroyed, disabled or hidden by then is dropped).
    bool RequestSearch(PathFollower& follower);
    /// True while a follower's search goes on over frames.
    [[nodiscard]] bool IsSearchGoingOn() const;
    /// Cells the queries of this frame took so far.
    [[nodiscard]] size_t SearchCellsThisFrame();
    /// Follower requests queued and not yet served.
    [[nodiscard]] size_t QueuedSearches() const { return queued.size(); }
    /// Queries run so far in this frame.
    [[nodiscard]] int SearchesThisFrame();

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

    /// Applies queued scans and updates, goes on with the goal field being made, then serves
    /// queued follower requests, at the start of each frame.
    void SampleInput() override;

private:
    void DropGridOfOtherScene();
    void CollectObstacles();
    /// Starts the count of this frame's searches when the frame changed.
    void CountFrame();
    void ServeQueuedSearches();
    /// True while this frame has a search and cells left.
    [[nodiscard]] bool FrameHasRoom() const;
    /// Starts the search for `follower` with the cells the frame has left; true when it is done
    /// and handed over.
    bool StartSearch(PathFollower& follower);
    /// Goes on with the search going on; hands its path over when done.
    void ContinueSearch();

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
    std::deque<Handle<PathFollower>> queued;  // request order
    int64_t countedFrame = -1;
    int searchesThisFrame = 0;
    size_t cellsThisFrame = 0;
    // The follower whose search goes on over frames, what it was searched for, and its path.
    Handle<PathFollower> searching;
    Vec3 searchFrom;
    Vec3 searchTo;
    uint64_t searchVersion = 0;
    NavPath found;
};

}  // namespace engine
