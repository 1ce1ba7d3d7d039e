#include "engine/nav/GridPlanner.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDiagonal = 1.41421356f;

// The grid's steps, sides first: of two equally short ways into a cell, the one found first is kept.
constexpr float kStepCost[8] = {1.0f, 1.0f, 1.0f, 1.0f, kDiagonal, kDiagonal, kDiagonal, kDiagonal};

/// Octile distance in cell units: exact on an empty 8-connected grid, so never an overestimate.
float Octile(int ax, int az, int bx, int bz) {
    int dx = std::abs(ax - bx), dz = std::abs(az - bz);
    int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
}

float FlatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

void PushDistinct(std::vector<Vec3>& points, Vec3 p) {
    if (points.empty() || FlatDistance(points.back(), p) > 1e-6f) points.push_back(p);
}
}  // namespace

float NavPath::Length() const {
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) total += FlatDistance(points[i - 1], points[i]);
    return total;
}

void GridPlanner::Prepare(size_t cellCount) {
    if (nodes.size() == cellCount) return;
    nodes.assign(cellCount, Node{});
    heap.clear();
    heap.reserve(cellCount);
    cells.clear();
    cells.reserve(cellCount);
    query = 0;
}

GridPlanner::OpenEntry GridPlanner::Entry(float f, float h, uint32_t cell) {
    return {(static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | std::bit_cast<uint32_t>(h), cell};
}

GridPlanner::Node& GridPlanner::Touch(uint32_t cell) {
    Node& n = nodes[cell];
    if (n.stamp != query) n = Node{kInfinity, cell, query, false};
    return n;
}

int64_t GridPlanner::NearestCell(const NavGrid& grid, Vec3 point, int32_t areaId) const {
    int64_t best = -1;
    float bestDistance = kInfinity;
    const uint32_t count = static_cast<uint32_t>(grid.CellCount());
    for (uint32_t i = 0; i < count; ++i) {
        if (!grid.IsWalkableIndex(i)) continue;
        if (areaId != NavGrid::kNoArea && grid.AreaOf(i) != areaId) continue;
        Vec3 c = grid.CellCenter(i);
        float dx = c.x - point.x, dz = c.z - point.z;
        float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool GridPlanner::FindPath(const NavGrid& grid, Vec3 from, Vec3 to, NavPath& out) {
    out.Clear();
    expanded = 0;
    if (grid.CellCount() == 0) return false;
    Prepare(grid.CellCount());
    const float ground = grid.GroundHeight();

    uint32_t start = 0;
    bool snapped = false;
    if (auto c = grid.CellAt(from); c && grid.IsWalkable(c->x, c->z)) {
        start = grid.Index(c->x, c->z);
    } else {
        int64_t nearest = NearestCell(grid, from, NavGrid::kNoArea);
        if (nearest < 0) return false;
        start = static_cast<uint32_t>(nearest);
        snapped = true;
    }

    // A target off the start's area is replaced by the closest cell the start can reach.
    const int32_t startArea = grid.AreaOf(start);
    uint32_t goal = 0;
    bool reached = false;
    auto target = grid.CellAt(to);
    if (target && grid.IsWalkable(target->x, target->z) && grid.AreaOf(grid.Index(target->x, target->z)) == startArea) {
        goal = grid.Index(target->x, target->z);
        reached = true;
    } else {
        goal = static_cast<uint32_t>(NearestCell(grid, to, startArea));
    }

    if (!Search(grid, start, goal)) return false;

    if (snapped) out.points.push_back({from.x, ground, from.z});
    Vec3 first = snapped ? grid.CellCenter(start) : Vec3{from.x, ground, from.z};
    Vec3 last = reached ? Vec3{to.x, ground, to.z} : grid.CellCenter(goal);
    Smooth(grid, first, last, out);
    out.partial = !reached;
    return true;
}

bool GridPlanner::Search(const NavGrid& grid, uint32_t start, uint32_t goal) {
    if (++query == 0) {
        // The stamp wrapped: forget every old stamp once.
        for (Node& n : nodes) n.stamp = 0;
        query = 1;
    }
    heap.clear();
    cells.clear();
    const int gx = grid.XOf(goal), gz = grid.ZOf(goal);

    Node& s = Touch(start);
    s.g = 0.0f;
    float h0 = Octile(grid.XOf(start), grid.ZOf(start), gx, gz);
    heap.push_back(Entry(h0, h0, start));

    bool found = false;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), PopsAfter{});
        const uint32_t cur = heap.back().cell;
        heap.pop_back();
        Node& node = nodes[cur];
        if (node.closed) continue;
        node.closed = true;
        ++expanded;
        if (cur == goal) {
            found = true;
            break;
        }
        const int x = grid.XOf(cur), z = grid.ZOf(cur);
        const float g = node.g;
        // The grid keeps each cell's walkable steps (no corner cutting), in step order.
        for (uint32_t steps = grid.MovesFrom(cur); steps != 0; steps &= steps - 1) {
            const int k = std::countr_zero(steps);
            const int nx = x + NavGrid::kStepX[k], nz = z + NavGrid::kStepZ[k];
            const uint32_t ni = grid.Index(nx, nz);
            Node& n = Touch(ni);
            if (n.closed) continue;
            const float ng = g + kStepCost[k];
            if (ng >= n.g) continue;
            n.g = ng;
            n.parent = cur;
            const float h = Octile(nx, nz, gx, gz);
            heap.push_back(Entry(ng + h, h, ni));
            std::push_heap(heap.begin(), heap.end(), PopsAfter{});
        }
    }
    assert(found && "the goal is in the start's area, so it must be found");
    if (!found) return false;

    for (uint32_t c = goal;; c = nodes[c].parent) {
        cells.push_back(c);
        if (c == start) break;
    }
    std::reverse(cells.begin(), cells.end());
    return true;
}

void GridPlanner::Smooth(const NavGrid& grid, Vec3 first, Vec3 last, NavPath& out) {
    // String pulling: keep a corner only where the next cell is no longer in sight of the last
    // corner. Neighbouring cells are always in sight of each other (no corner cutting), so every
    // kept segment stays on walkable cells.
    const size_t n = cells.size();
    auto point = [&](size_t i) {
        if (i == 0) return first;
        if (i + 1 == n) return last;
        return grid.CellCenter(cells[i]);
    };
    PushDistinct(out.points, first);
    Vec3 anchor = first;
    for (size_t k = 2; k < n; ++k) {
        if (grid.IsLineWalkable(anchor, point(k))) continue;
        anchor = point(k - 1);
        PushDistinct(out.points, anchor);
    }
    PushDistinct(out.points, last);
}

}  // namespace engine
