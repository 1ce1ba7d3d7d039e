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

std::optional<float> NavSystem::GroundHeight() const {
    if (!hasGrid) return std::nullopt;
    return options.origin.y;
}

NavPath NavSystem::FindPath(Vec3 from, Vec3 to) {
    NavPath path;
    FindPath(from, to, path);
    return path;
}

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
        Vec3 end{to.x, from.y, to.z};
        if (end != from) out.points.push_back(end);
        return true;
    }
    return planner.FindPath(grid, from, to, out);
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
        options = grid.Options();
        grid.Rasterize(grid.Extent(), obstacles);
        scanPending = false;
    } else {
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
    std::erase_if(areas, [builder](const Handle<NavMeshBuilder>& h) { return !h || h.Get() == builder; });
}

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
}

int NavSystem::SearchesThisFrame() {
    CountFrame();
    return searchesThisFrame;
}

bool NavSystem::RequestSearch(PathFollower& follower) {
    CountFrame();
    if (queued.empty() && searchesThisFrame < std::max(1, searchesPerFrame)) return true;
    queued.emplace_back(&follower);
    return false;
}

void NavSystem::ServeQueuedSearches() {
    CountFrame();
    while (!queued.empty() && searchesThisFrame < std::max(1, searchesPerFrame)) {
        PathFollower* f = queued.front().Get();
        queued.pop_front();
        // A follower searched in the meantime (SearchPath, Teleport) has no request left.
        if (f == nullptr || !f->pathPending()) continue;
        if (!f->IsActiveAndEnabled()) {
            f->DropSearchRequest();  // it asks again from its next Update
            continue;
        }
        f->SearchPath();
    }
}

void NavSystem::SampleInput() {
    FlushGraphUpdates();
    ServeQueuedSearches();
}

}  // namespace engine
