/*
 * Keeps the walkable grid in step with the scene and runs path searches within per-frame limits. A
 * grid change is first only recorded, as a pending full scan or a queued box, and raises
 * gridVersion at once; FlushGraphUpdates applies it later, and the code that searches or hands out
 * the grid calls that first. Follower requests start at once or wait in a queue, and a long search
 * is carried across frames by SampleInput. Direct queries and followers share one planner, so a
 * carried search can be displaced and must then start over.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"

namespace engine {

NavSystem::NavSystem() { planner.buildFieldsInSteps = true; }

// Queued boxes are dropped because the full scan covers them. The version rises here and not in
// the flush, so a path searched after the flush already carries the current number and is not
// searched twice.
void NavSystem::Configure(const NavGridOptions& gridOptions) {
    options = gridOptions;
    hasGrid = true;
    scanPending = true;
    pending.clear();
    gridScene = World::Current().ActiveSceneIndex();
    ++gridVersion;
}

void NavSystem::Scan(const NavGridOptions& gridOptions) {
    Configure(gridOptions);
    FlushGraphUpdates();
}

void NavSystem::Rebuild() {
    if (!hasGrid) return;
    scanPending = true;
    ++gridVersion;
    FlushGraphUpdates();
}

// A search still going on needs no handling here: ContinueSearch sees the new version and restarts
// it, which without a grid ends in a straight line.
void NavSystem::Clear() {
    hasGrid = false;
    scanPending = false;
    pending.clear();
    grid = NavGrid{};
    planner.ForgetFields();
    ++gridVersion;
}

const NavGrid* NavSystem::Grid() {
    FlushGraphUpdates();
    return hasGrid ? &grid : nullptr;
}

NavPath NavSystem::FindPath(Vec3 from, Vec3 to) {
    NavPath path;
    FindPath(from, to, path);
    return path;
}

// Never refused for lack of budget. It still counts, so a large query here can leave the followers
// no room for the rest of the frame.
bool NavSystem::FindPath(Vec3 from, Vec3 to, NavPath& out) {
    CountFrame();
    ++searchesThisFrame;
    FlushGraphUpdates();
    if (!hasGrid) {
        if (!warnedNoGrid) {
            Log::Warning("nav", "no grid is configured; paths are straight lines");
            warnedNoGrid = true;
        }
        out.Clear();
        out.points.push_back(from);
        // The end takes the start's height, so the line stays level; if both then coincide, the
        // path is a single point.
        Vec3 end{to.x, from.y, to.z};
        if (end != from) out.points.push_back(end);
        return true;
    }
    const bool ok = planner.FindPath(grid, from, to, out);
    cellsThisFrame += planner.LastExpandedCount();
    return ok;
}

void NavSystem::UpdateGraphs(const Bounds& box) {
    DropGridOfOtherScene();
    if (!hasGrid || scanPending) return;  // a pending full scan covers every box
    pending.push_back(box);
    ++gridVersion;
}

void NavSystem::FlushGraphUpdates() {
    DropGridOfOtherScene();
    if (!hasGrid) {
        pending.clear();
        return;
    }
    if (!scanPending && pending.empty()) return;
    CollectObstacles();
    if (scanPending) {
        grid.Reset(options);
        // Reset may replace bad values, so they are read back for GroundHeight and the radius used
        // below.
        options = grid.Options();
        grid.Rasterize(grid.Extent(), obstacles);
        scanPending = false;
    } else {
        // Obstacles block cells up to the agent radius beyond their sides, so the re-scan must
        // reach as far. With radius 0.5, a box over x 2 to 4 re-scans 1.5 to 4.5.
        const float r = options.agentRadius;
        const Vec3 grow{r, 0.0f, r};
        for (const Bounds& box : pending) grid.Rasterize({box.min - grow, box.max + grow}, obstacles);
    }
    pending.clear();
    grid.RebuildAreas();
}

void NavSystem::CollectObstacles() {
    // Walkers never block the grid they walk on.
    obstacles.clear();
    for (Collider* c : World::Current().FindAll<Collider>()) {
        if (c->isTrigger || !c->IsActiveAndEnabled()) continue;
        SceneObject* o = c->gameObject();
        if (o->GetComponent<PathFollower>() != nullptr || o->GetComponent<NavAgent>() != nullptr) continue;
        if (dynamic_cast<CharacterMover*>(c) != nullptr) continue;  // the character walks too
        obstacles.push_back(c->WorldBounds());
    }
}

void NavSystem::DropGridOfOtherScene() {
    if (!hasGrid) return;
    int scene = World::Current().ActiveSceneIndex();
    if (scene == gridScene) return;
    Log::Info("nav", "grid of scene " + std::to_string(gridScene) + " dropped on loading scene " +
                         std::to_string(scene));
    Clear();
}

void NavSystem::AddArea(NavMeshBuilder* builder) {
    if (builder == nullptr) return;
    for (const auto& h : areas)
        if (h.Get() == builder) return;
    areas.emplace_back(builder);
}

void NavSystem::RemoveArea(NavMeshBuilder* builder) {
    // Empty handles are swept out along with the builder.
    std::erase_if(areas, [builder](const Handle<NavMeshBuilder>& h) { return !h || h.Get() == builder; });
}

// Areas are asked first: a point inside one counts even where the grid is blocked, and the grid is
// then not flushed.
bool NavSystem::IsOnNavMesh(Vec3 point) {
    for (const auto& h : areas)
        if (NavMeshBuilder* b = h.Get(); b && b->IsActiveAndEnabled() && b->Area().Contains(point)) return true;
    const NavGrid* g = Grid();
    return g != nullptr && g->IsWalkableAt(point);
}

void NavSystem::CountFrame() {
    const int64_t frame = Time::frameCount();
    if (frame == countedFrame) return;
    countedFrame = frame;
    searchesThisFrame = 0;
    cellsThisFrame = 0;
}

int NavSystem::SearchesThisFrame() {
    CountFrame();
    return searchesThisFrame;
}

size_t NavSystem::SearchCellsThisFrame() {
    CountFrame();
    return cellsThisFrame;
}

bool NavSystem::IsSearchGoingOn() const { return static_cast<bool>(searching); }

// Relies on the caller having run CountFrame, or it would judge by an earlier frame's counts.
bool NavSystem::FrameHasRoom() const {
    return searchesThisFrame < std::max(1, searchesPerFrame) && cellsThisFrame < std::max<size_t>(1, searchCellsPerFrame);
}

// On false the follower is either in the queue or held in `searching`. In both cases it marks
// itself pending, which the later steps check before serving it.
bool NavSystem::RequestSearch(PathFollower& follower) {
    CountFrame();
    if (queued.empty() && !searching && FrameHasRoom()) return StartSearch(follower);
    queued.emplace_back(&follower);
    return false;
}

bool NavSystem::StartSearch(PathFollower& follower) {
    FlushGraphUpdates();
    if (!hasGrid || !follower.HasDestination()) {
        follower.SearchPath();  // a straight line, or no path at all: nothing to spread
        return true;
    }
    ++searchesThisFrame;
    searchFrom = follower.transform()->Position();
    searchTo = follower.destination;
    searchVersion = gridVersion;
    const size_t cap = std::max<size_t>(1, searchCellsPerFrame);
    // With a cap of 1500 and 1200 cells used, 300 remain. Direct queries can push the count past
    // the cap, where the unsigned subtraction would wrap.
    const size_t budget = cellsThisFrame < cap ? cap - cellsThisFrame : 1;  // a restart always moves on
    const GridPlanner::Progress progress = planner.StartPath(grid, searchFrom, searchTo, found, budget);
    cellsThisFrame += planner.LastExpandedCount();
    if (progress == GridPlanner::Progress::kGoingOn) {
        searching = Handle<PathFollower>(&follower);
        return false;
    }
    follower.TakePath(found, searchFrom, searchTo, searchVersion);
    return true;
}

void NavSystem::ContinueSearch() {
    if (!searching) return;
    PathFollower* f = searching.Get();
    // Searched in the meantime (SearchPath, Teleport), gone, or switched off: nothing to hand over.
    if (f == nullptr || !f->pathPending() || !f->IsActiveAndEnabled()) {
        // While its request flag is set, a follower's Update returns before looking for a stale
        // path, so a flag left behind would keep it standing forever.
        if (f != nullptr && f->pathPending()) f->DropSearchRequest();  // it asks again from its next Update
        searching = {};
        planner.DropPath();
        return;
    }
    if (gridVersion != searchVersion || !planner.IsPathGoingOn()) {
        // The grid changed, or another query took the planner: search again from the start.
        searching = {};
        StartSearch(*f);
        return;
    }
    // The planner's count runs on over the whole search, so only the difference is charged: from
    // 1500 to 2300 adds 800.
    const size_t before = planner.LastExpandedCount();
    const GridPlanner::Progress progress = planner.ContinuePath(grid, found, std::max<size_t>(1, searchCellsPerFrame));
    cellsThisFrame += planner.LastExpandedCount() - before;
    if (progress == GridPlanner::Progress::kGoingOn) return;
    searching = {};
    // Start, target and version are those of the search, not of now, so the follower's next Update
    // notices whatever changed while it waited.
    f->TakePath(found, searchFrom, searchTo, searchVersion);
}

// A follower can be queued twice, if it teleports while waiting and then asks again. Once one
// entry is served, the other finds nothing pending and is skipped at no cost to the budget.
void NavSystem::ServeQueuedSearches() {
    CountFrame();
    while (!queued.empty() && !searching && FrameHasRoom()) {
        PathFollower* f = queued.front().Get();
        queued.pop_front();
        // A follower searched in the meantime (SearchPath, Teleport) has no request left.
        if (f == nullptr || !f->pathPending()) continue;
        if (!f->IsActiveAndEnabled()) {
            f->DropSearchRequest();  // it asks again from its next Update
            continue;
        }
        StartSearch(*f);
    }
}

// The flush comes first because it can change or drop the grid the later steps use. The carried
// search precedes the queue, which stays blocked until it is done.
void NavSystem::SampleInput() {
    FlushGraphUpdates();
    CountFrame();
    if (hasGrid) planner.StepFieldBuild(grid, kFieldCellsPerFrame);
    ContinueSearch();
    ServeQueuedSearches();
}

}  // namespace engine
