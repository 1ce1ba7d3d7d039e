#include "engine/nav/GridPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDiagonal = 1.41421356f;
// Marks are 2 * query and 2 * query + 1, so queries restart before the mark would overflow.
constexpr uint32_t kLastQuery = 0x7fffffffu;

// Goal fields: integer steps whose ratio stays just under sqrt 2, so a field cost over the side
// step never exceeds the walking cost, and the walking cost never exceeds it by more than 0.03 %.
constexpr uint32_t kFieldSide = 29;
constexpr uint32_t kFieldDiagonal = 41;
constexpr uint32_t kNoCost = std::numeric_limits<uint32_t>::max();
constexpr float kFieldUnit = 1.0f / static_cast<float>(kFieldSide);
// A shortest path costs at most the start's field cost times this, plus the margin; the margin
// is far above float rounding, so no cell of a shortest path is ever left out.
constexpr float kFieldSlack = 1.001f;
constexpr float kFieldMargin = 0.05f;
constexpr size_t kLongGoalCount = 32;
constexpr size_t kBucketCount = 42;  // more than the longest step, so a step never lands in its own bucket
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
// Children per entry of the open list: a shallower list moves fewer entries per pop.
constexpr uint32_t kHeapArity = 4;

// The steps of a cell's row below, own row and row above, by the lanes (bits 0-2: the cell
// left of its column, the column, the cell right of it) whose neighbour a step would lower.
constexpr std::array<uint8_t, 8> RowSteps(uint8_t left, uint8_t middle, uint8_t right) {
    std::array<uint8_t, 8> steps{};
    for (size_t lanes = 0; lanes < 8; ++lanes)
        steps[lanes] = static_cast<uint8_t>(((lanes & 1) != 0 ? left : 0) | ((lanes & 2) != 0 ? middle : 0) |
                                            ((lanes & 4) != 0 ? right : 0));
    return steps;
}
constexpr std::array<uint8_t, 8> kBelowSteps = RowSteps(1u << 7, 1u << 3, 1u << 6);
constexpr std::array<uint8_t, 8> kSameRowSteps = RowSteps(1u << 1, 0, 1u << 0);
constexpr std::array<uint8_t, 8> kAboveSteps = RowSteps(1u << 5, 1u << 2, 1u << 4);

// Line tests kept by their cells: 2^13 slots, each the cells' indices and the answer.
constexpr uint32_t kLineSlotBits = 13;
constexpr size_t kLineSlots = size_t{1} << kLineSlotBits;
constexpr uint64_t kNoLine = std::numeric_limits<uint64_t>::max();
static_assert(uint64_t{NavGrid::kMaxCellsPerSide} * NavGrid::kMaxCellsPerSide < (uint64_t{1} << 31),
              "a slot keeps both cell indices and the answer in 64 bits");

// The grid's steps, sides first: of two equally short ways into a cell, the one found first is kept.
constexpr float kStepCost[8] = {1.0f, 1.0f, 1.0f, 1.0f, kDiagonal, kDiagonal, kDiagonal, kDiagonal};

/// Octile length of a step of `dx` by `dz` cells.
float OctileSpan(int dx, int dz) {
    dx = std::abs(dx), dz = std::abs(dz);
    int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
}

/// Octile distance in cell units: exact on an empty 8-connected grid, so never an overestimate.
float Octile(int ax, int az, int bx, int bz) { return OctileSpan(ax - bx, az - bz); }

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

uint64_t GridPlanner::Key(float f, float h) {
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | std::bit_cast<uint32_t>(h);
}

void GridPlanner::SiftUp(uint32_t pos, OpenEntry entry) {
    OpenEntry* const list = heap.data();
    Node* const node = nodes.data();
    while (pos > 0) {
        const uint32_t up = (pos - 1) / kHeapArity;
        if (!PopsBefore(entry, list[up])) break;
        list[pos] = list[up];
        node[list[pos].cell].heapPos = pos;
        pos = up;
    }
    list[pos] = entry;
    node[entry.cell].heapPos = pos;
}

void GridPlanner::Push(uint32_t cell, uint64_t key) {
    heap.push_back({});
    SiftUp(static_cast<uint32_t>(heap.size() - 1), {key, cell});
}

inline void GridPlanner::SinkHole(OpenEntry entry) {
    const uint32_t size = static_cast<uint32_t>(heap.size());
    OpenEntry* const list = heap.data();
    Node* const node = nodes.data();
    uint32_t pos = 0;
    for (uint32_t child = 1; child < size; child = kHeapArity * pos + 1) {
        const OpenEntry* c = list + child;
        if (child + kHeapArity <= size) {
            // The first of four: two pairs, then their winners.
            const OpenEntry* a = PopsBefore(c[1], c[0]) ? c + 1 : c;
            const OpenEntry* b = PopsBefore(c[3], c[2]) ? c + 3 : c + 2;
            c = PopsBefore(*b, *a) ? b : a;
        } else {
            for (const OpenEntry* o = c + 1; o < list + size; ++o)
                if (PopsBefore(*o, *c)) c = o;
        }
        child = static_cast<uint32_t>(c - list);
        list[pos] = *c;
        node[c->cell].heapPos = pos;
        pos = child;
    }
    SiftUp(pos, entry);
}

uint32_t GridPlanner::PopFirst() {
    const uint32_t first = heap.front().cell;
    const OpenEntry last = heap.back();
    heap.pop_back();
    if (heap.empty()) return first;
    // The last entry nearly always belongs near the bottom.
    SinkHole(last);
    return first;
}

inline uint32_t GridPlanner::ReplaceFirst(OpenEntry entry) {
    const uint32_t first = heap.front().cell;
    // The held cell it replaces pops after the first, and mostly after nearly every entry.
    SinkHole(entry);
    return first;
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
    return StartPath(grid, from, to, out, kNoLimit) == Progress::kDone;
}

GridPlanner::Progress GridPlanner::StartPath(const NavGrid& grid, Vec3 from, Vec3 to, NavPath& out, size_t budget) {
    out.Clear();
    going.reset();
    expanded = 0;
    usedField = false;
    if (grid.CellCount() == 0) return Progress::kNoPath;
    Prepare(grid.CellCount());

    Query q{.grid = &grid, .revision = grid.Revision(), .from = from, .to = to};
    if (auto c = grid.CellAt(from); c && grid.IsWalkable(c->x, c->z)) {
        q.start = grid.Index(c->x, c->z);
    } else {
        int64_t nearest = NearestCell(grid, from, NavGrid::kNoArea);
        if (nearest < 0) return Progress::kNoPath;
        q.start = static_cast<uint32_t>(nearest);
        q.snapped = true;
    }

    // A target off the start's area is replaced by the closest cell the start can reach.
    const int32_t startArea = grid.AreaOf(q.start);
    auto target = grid.CellAt(to);
    if (target && grid.IsWalkable(target->x, target->z) && grid.AreaOf(grid.Index(target->x, target->z)) == startArea) {
        q.goal = grid.Index(target->x, target->z);
        q.reached = true;
    } else {
        q.goal = static_cast<uint32_t>(NearestCell(grid, to, startArea));
    }

    GoalField* field = useGoalFields ? FieldOf(grid, q.goal) : nullptr;
    if (field != nullptr) q.fieldSlot = static_cast<int>(field - fields.data());
    if (useGoalFields && TakeKeptPath(grid, q.start, q.goal)) {
        going = q;
        Finish(out);
        return Progress::kDone;
    }
    q.limit = useGoalFields && field == nullptr ? kLongSearch : kNoLimit;
    going = q;
    BeginSearch();
    return RunSearch(out, budget);
}

GridPlanner::Progress GridPlanner::ContinuePath(const NavGrid& grid, NavPath& out, size_t budget) {
    out.Clear();
    if (going && (going->grid != &grid || going->revision != grid.Revision() || nodes.size() != grid.CellCount()))
        going.reset();  // the grid it was searching changed under it
    if (!going) return Progress::kNoPath;
    return RunSearch(out, budget);
}

bool GridPlanner::IsPathGoingOn() const { return going.has_value(); }

void GridPlanner::DropPath() { going.reset(); }

size_t GridPlanner::FieldCount() const { return fields.size(); }

void GridPlanner::ForgetFields() {
    fields.clear();
    keptPaths.clear();
    keptGrid = nullptr;
    longGoals.clear();
    waitingGoals.clear();
    building.reset();
    going.reset();  // it may be narrowed by one of them
}

bool GridPlanner::TakeKeptPath(const NavGrid& grid, uint32_t start, uint32_t goal) {
    if (keptGrid != &grid || keptRevision != grid.Revision()) return false;
    for (KeptPath& kept : keptPaths) {
        if (kept.start != start || kept.goal != goal) continue;
        cells.assign(kept.cells.begin(), kept.cells.end());
        kept.lastUse = ++query;  // a query of its own, so the use orders among searches
        return true;
    }
    return false;
}

void GridPlanner::KeepPath(const NavGrid& grid, uint32_t start, uint32_t goal) {
    if (keptGrid != &grid || keptRevision != grid.Revision()) {
        keptPaths.clear();
        keptGrid = &grid;
        keptRevision = grid.Revision();
    }
    KeptPath* slot = nullptr;
    if (keptPaths.size() < kKeptPathCount) {
        slot = &keptPaths.emplace_back();
    } else {
        slot = &*std::min_element(keptPaths.begin(), keptPaths.end(),
                                  [](const KeptPath& a, const KeptPath& b) { return a.lastUse < b.lastUse; });
    }
    slot->start = start;
    slot->goal = goal;
    slot->lastUse = query;
    slot->cells.assign(cells.begin(), cells.end());
}

bool GridPlanner::IsLongGoal(const NavGrid& grid, uint32_t goal) const {
    for (const LongGoal& g : longGoals)
        if (g.goal == goal && g.grid == &grid && g.revision == grid.Revision()) return true;
    return false;
}

void GridPlanner::MarkLongGoal(const NavGrid& grid, uint32_t goal) {
    if (IsLongGoal(grid, goal)) return;
    if (longGoals.size() >= kLongGoalCount) longGoals.erase(longGoals.begin());
    longGoals.push_back({&grid, grid.Revision(), goal});
}

GridPlanner::GoalField* GridPlanner::FieldOf(const NavGrid& grid, uint32_t goal) {
    for (GoalField& f : fields)
        if (f.goal == goal && f.grid == &grid && f.revision == grid.Revision() && f.cost.size() == grid.CellCount())
            return &f;
    return nullptr;
}

GridPlanner::GoalField& GridPlanner::BuildField(const NavGrid& grid, uint32_t goal) {
    const size_t slot = BeginField(grid, goal);
    ContinueField(kNoLimit);
    return fields[slot];
}

size_t GridPlanner::BeginField(const NavGrid& grid, uint32_t goal) {
    fields.reserve(kFieldCount);  // slots stay where they are while a field is made in one
    // A slot of an old grid revision is never found again, so it is as free as the oldest.
    size_t slot = 0;
    if (fields.size() < kFieldCount) {
        slot = fields.size();
        fields.emplace_back();
    } else {
        // The field of a query going on is kept whatever its age.
        const GoalField* inUse = going && going->fieldSlot >= 0 ? &fields[static_cast<size_t>(going->fieldSlot)] : nullptr;
        auto oldest = std::min_element(fields.begin(), fields.end(), [&](const GoalField& a, const GoalField& b) {
            if ((&a == inUse) != (&b == inUse)) return &b == inUse;
            const bool aCurrent = a.grid == &grid && a.revision == grid.Revision();
            const bool bCurrent = b.grid == &grid && b.revision == grid.Revision();
            return aCurrent != bCurrent ? !aCurrent : a.lastUse < b.lastUse;
        });
        slot = static_cast<size_t>(oldest - fields.begin());
    }
    GoalField& f = fields[slot];
    f.grid = nullptr;  // found by nobody until it is done
    f.goal = goal;
    f.lastUse = query;
    f.cost.assign(grid.CellCount(), kNoCost);
    for (Bucket& bucket : buckets) bucket.count = 0;
    f.cost[goal] = 0;
    buckets[0].MakeRoom(1);
    buckets[0].cells[buckets[0].count++] = goal;
    building = Building{&grid, grid.Revision(), slot, 0, 0, 1};
    return slot;
}

bool GridPlanner::ContinueField(size_t budget) {
    if (!building) return false;
    Building& b = *building;
    GoalField& f = fields[b.slot];
    uint32_t* const cost = f.cost.data();
    const NavGrid& grid = *b.grid;
    const int width = grid.Width();
    int32_t offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = NavGrid::kStepX[k] + NavGrid::kStepZ[k] * width;
    // Cells strictly between these two have all eight neighbours' indices on the grid, and
    // one more cell after the last of them.
    const uint32_t interiorFirst = static_cast<uint32_t>(width);
    const uint32_t interiorEnd = static_cast<uint32_t>(grid.CellCount()) - static_cast<uint32_t>(width) - 2;
    const ptrdiff_t row = width;  // the steps' offsets as above, written out for the interior
    static_assert(NavGrid::kStepX[0] == 1 && NavGrid::kStepX[1] == -1 && NavGrid::kStepZ[2] == 1 &&
                      NavGrid::kStepZ[3] == -1 && NavGrid::kStepX[4] == 1 && NavGrid::kStepZ[4] == 1 &&
                      NavGrid::kStepX[5] == -1 && NavGrid::kStepZ[5] == 1 && NavGrid::kStepX[6] == 1 &&
                      NavGrid::kStepZ[6] == -1 && NavGrid::kStepX[7] == -1 && NavGrid::kStepZ[7] == -1,
                  "the interior comparisons below follow the grid's step order");

    // Cheapest cell first through buckets by cost: the moves go both ways, so the cost of
    // walking out from the goal is the cost of walking in to it. A step never lands in the
    // bucket being read, so the build can stop between any two cells and go on from there.
    // Kept in locals while the loop runs, written back when it stops.
    uint32_t d = b.cost;
    size_t at = d % kBucketCount;
    size_t next = b.next;
    size_t waiting = b.waiting;
    for (size_t taken = 0; waiting > 0 && taken < budget;) {
        Bucket& bucket = buckets[at];
        if (next < bucket.count) {
            // Every cell of the bucket costs d, so its side and diagonal steps land in two
            // buckets known before the first; each gets room for four steps a cell first.
            const uint32_t sideCost = d + kFieldSide, diagonalCost = d + kFieldDiagonal;
#if defined(__SSE2__)
            // Unsigned order through the signed comparison: both sides with the top bit flipped;
            // a threshold of the largest cost is never below a cost.
            const __m128i signBit = _mm_set1_epi32(std::numeric_limits<int32_t>::min());
            const auto flipped = [&](uint32_t left, uint32_t middle, uint32_t right) {
                return _mm_xor_si128(_mm_setr_epi32(static_cast<int32_t>(left), static_cast<int32_t>(middle),
                                                    static_cast<int32_t>(right), static_cast<int32_t>(kNoCost)),
                                     signBit);
            };
            const __m128i outerRows = flipped(diagonalCost, sideCost, diagonalCost);
            const __m128i sameRow = flipped(sideCost, kNoCost, sideCost);
#endif
            const size_t sideAt = at + kFieldSide, diagonalAt = at + kFieldDiagonal;  // below twice the count
            Bucket& sideBucket = buckets[sideAt < kBucketCount ? sideAt : sideAt - kBucketCount];
            Bucket& diagonalBucket = buckets[diagonalAt < kBucketCount ? diagonalAt : diagonalAt - kBucketCount];
            const size_t end = std::min(bucket.count, next + (budget - taken));
            sideBucket.MakeRoom(4 * (end - next));
            diagonalBucket.MakeRoom(4 * (end - next));
            const uint32_t* const read = bucket.cells.data();
            uint32_t* const sideStart = sideBucket.cells.data() + sideBucket.count;
            uint32_t* const diagonalStart = diagonalBucket.cells.data() + diagonalBucket.count;
            uint32_t* side = sideStart;
            uint32_t* diagonal = diagonalStart;
            taken += end - next;
            for (; next < end; ++next) {
                const uint32_t c = read[next];
                if (cost[c] != d) continue;  // reached more cheaply since it was put here
                // The steps that lower a neighbour's cost. The eight neighbours are distinct
                // cells, so all can be compared before any is lowered; off the border rows
                // all eight lie on the grid and are compared without a branch.
                const uint32_t moves = grid.MovesFrom(c);
                uint32_t lower = 0;
                if (c > interiorFirst && c < interiorEnd) {
                    const uint32_t* const around = cost + c;
#if defined(__SSE2__)
                    // Each row's three costs (and one more, never lower) from the cell left of
                    // the column, compared at once; the lanes' bits name their steps.
                    auto lanes = [&](const uint32_t* from, __m128i threshold) {
                        const __m128i costs = _mm_xor_si128(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), signBit);
                        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(costs, threshold)));
                    };
                    lower = kBelowSteps[lanes(around - row - 1, outerRows)] | kSameRowSteps[lanes(around - 1, sameRow)] |
                            kAboveSteps[lanes(around + row - 1, outerRows)];
#else
                    lower = static_cast<uint32_t>(sideCost < around[1]) |
                            static_cast<uint32_t>(sideCost < around[-1]) << 1 |
                            static_cast<uint32_t>(sideCost < around[row]) << 2 |
                            static_cast<uint32_t>(sideCost < around[-row]) << 3 |
                            static_cast<uint32_t>(diagonalCost < around[row + 1]) << 4 |
                            static_cast<uint32_t>(diagonalCost < around[row - 1]) << 5 |
                            static_cast<uint32_t>(diagonalCost < around[-row + 1]) << 6 |
                            static_cast<uint32_t>(diagonalCost < around[-row - 1]) << 7;
#endif
                    lower &= moves;
                } else {
                    for (uint32_t steps = moves; steps != 0; steps &= steps - 1) {
                        const int k = std::countr_zero(steps);
                        const uint32_t n = c + static_cast<uint32_t>(offset[k]);
                        if ((k < 4 ? sideCost : diagonalCost) < cost[n]) lower |= 1u << k;
                    }
                }
                // Sides (steps 0-3) first, then diagonals (4-7), each into its own bucket.
                for (uint32_t steps = lower & 0x0fu; steps != 0; steps &= steps - 1) {
                    const uint32_t n = c + static_cast<uint32_t>(offset[std::countr_zero(steps)]);
                    cost[n] = sideCost;
                    *side++ = n;
                }
                for (uint32_t steps = lower & 0xf0u; steps != 0; steps &= steps - 1) {
                    const uint32_t n = c + static_cast<uint32_t>(offset[std::countr_zero(steps)]);
                    cost[n] = diagonalCost;
                    *diagonal++ = n;
                }
            }
            const size_t sidePut = static_cast<size_t>(side - sideStart);
            const size_t diagonalPut = static_cast<size_t>(diagonal - diagonalStart);
            sideBucket.count += sidePut;
            diagonalBucket.count += diagonalPut;
            waiting += sidePut + diagonalPut;
            if (next < bucket.count) break;
        }
        waiting -= bucket.count;
        bucket.count = 0;
        next = 0;
        ++d;
        at = at + 1 == kBucketCount ? 0 : at + 1;
    }
    b.cost = d;
    b.next = next;
    b.waiting = waiting;
    if (waiting > 0) return true;
    f.grid = b.grid;
    f.revision = b.revision;
    building.reset();
    return false;
}

bool GridPlanner::StepFieldBuild(const NavGrid& grid, size_t budget) {
    if (building && (building->grid != &grid || building->revision != grid.Revision()))
        building.reset();  // made for a grid that is gone; the goal's next long search starts again
    // Then the goals that asked while another field was being made, oldest first.
    std::erase_if(waitingGoals, [&grid](const LongGoal& g) { return g.grid != &grid || g.revision != grid.Revision(); });
    while (!building && !waitingGoals.empty()) {
        const uint32_t goal = waitingGoals.front().goal;
        waitingGoals.erase(waitingGoals.begin());
        if (FieldOf(grid, goal) == nullptr) BeginField(grid, goal);
    }
    return ContinueField(budget);
}

void GridPlanner::AskForField(const NavGrid& grid, uint32_t goal) {
    if (!building) {
        BeginField(grid, goal);
        return;
    }
    if (building->grid == &grid && building->revision == grid.Revision() && fields[building->slot].goal == goal) return;
    for (const LongGoal& g : waitingGoals)
        if (g.goal == goal && g.grid == &grid && g.revision == grid.Revision()) return;
    waitingGoals.push_back({&grid, grid.Revision(), goal});
}

bool GridPlanner::IsBuildingField() const { return building.has_value(); }

void GridPlanner::BeginSearch() {
    if (query >= kLastQuery) {
        // The marks would wrap: forget every old mark once.
        for (Node& n : nodes) n.mark = 0;
        query = 0;
    }
    ++query;
    Query& q = *going;
    q.taken = 0;
    heap.clear();
    cells.clear();
    const NavGrid& grid = *q.grid;
    const int gx = grid.XOf(q.goal), gz = grid.ZOf(q.goal);
    nodes[q.start] = Node{0.0f, q.start, 2 * query, 0};
    // Without a field nothing is left out.
    q.bound = q.fieldSlot >= 0 ? static_cast<float>(fields[static_cast<size_t>(q.fieldSlot)].cost[q.start]) *
                                         kFieldUnit * kFieldSlack +
                                     kFieldMargin
                               : kInfinity;
    const float h0 = Octile(grid.XOf(q.start), grid.ZOf(q.start), gx, gz);
    Push(q.start, Key(h0, h0));
}

GridPlanner::Progress GridPlanner::RunSearch(NavPath& out, size_t budget) {
    Query& q = *going;
    const NavGrid& grid = *q.grid;
    const uint32_t open = 2 * query, closed = open + 1;
    const int width = grid.Width();
    const int gx = grid.XOf(q.goal), gz = grid.ZOf(q.goal);
    const uint32_t* fieldCost = q.fieldSlot >= 0 ? fields[static_cast<size_t>(q.fieldSlot)].cost.data() : nullptr;
    const float bound = q.bound;
    const uint32_t goal = q.goal;
    const size_t limit = q.limit;
    size_t taken = q.taken;  // kept in a local while the loop runs, written back when it stops
    Node* const nodeAt = nodes.data();  // never resized while a search runs

    // The best cell opened by the last expansion is held back from the open list: most often it
    // is the very next one taken (the search heads on toward the goal), and then it never goes
    // through the list at all. It is taken only when it pops before the list's first, so cells
    // are taken in exactly the list's order.
    OpenEntry held{};
    bool holding = false;
    auto release = [&] {
        if (holding) Push(held.cell, held.key);
        holding = false;
    };
    for (size_t run = 0; holding || !heap.empty(); ++taken, ++run) {
        if (run == budget) {
            release();
            q.taken = taken;
            return Progress::kGoingOn;
        }
        if (taken == limit) {
            release();
            if (!IsLongGoal(grid, q.goal)) {
                MarkLongGoal(grid, q.goal);  // a goal met once may never come again: finish in full
            } else if (buildFieldsInSteps) {
                AskForField(grid, q.goal);  // made over the next steps; this search goes on in full
            } else {
                // Its field pays from now on: made now, then the search starts again narrowed by it.
                GoalField& field = BuildField(grid, q.goal);
                q.fieldSlot = static_cast<int>(&field - fields.data());
                q.limit = kNoLimit;
                BeginSearch();
                return RunSearch(out, budget == kNoLimit ? kNoLimit : budget - run);
            }
        }
        uint32_t cur;
        if (holding && (heap.empty() || PopsBefore(held, heap.front()))) {
            cur = held.cell;
            holding = false;
        } else if (holding) {
            cur = ReplaceFirst(held);  // the list's first goes, the held cell takes its place
            holding = false;
        } else {
            cur = PopFirst();
        }
        Node& node = nodeAt[cur];
        node.mark = closed;
        ++expanded;
        if (cur == goal) {
            for (uint32_t c = goal;; c = nodes[c].parent) {
                cells.push_back(c);
                if (c == q.start) break;
            }
            std::reverse(cells.begin(), cells.end());
            if (useGoalFields) KeepPath(grid, q.start, goal);
            Finish(out);
            return Progress::kDone;
        }
        // The cell's offset from the goal; a neighbour's is one step more.
        const int toGoalX = static_cast<int>(cur % static_cast<uint32_t>(width)) - gx;
        const int toGoalZ = static_cast<int>(cur / static_cast<uint32_t>(width)) - gz;
        const float g = node.g;
        // The grid keeps each cell's walkable steps (no corner cutting); they are taken in step
        // order, each written out with its own offset and cost.
        const uint32_t moves = grid.MovesFrom(cur);
        auto visit = [&](auto step) {
            constexpr int k = decltype(step)::value;
            if ((moves & (1u << k)) == 0) return;
            const uint32_t ni = cur + static_cast<uint32_t>(NavGrid::kStepX[k] + NavGrid::kStepZ[k] * width);
            Node& n = nodeAt[ni];
            if (n.mark == closed) return;
            const float ng = g + kStepCost[k];
            const bool isOpen = n.mark == open;
            if (isOpen && ng >= n.g) return;
            // Through this cell the path would cost more than the shortest one can.
            if (fieldCost != nullptr && ng + static_cast<float>(fieldCost[ni]) * kFieldUnit > bound) return;
            n.g = ng;
            n.parent = cur;
            const float h = OctileSpan(toGoalX + NavGrid::kStepX[k], toGoalZ + NavGrid::kStepZ[k]);
            const OpenEntry entry{Key(ng + h, h), ni};
            if (isOpen) {
                // Open cells are all in the list: the one held was opened by this expansion.
                SiftUp(n.heapPos, entry);
                return;
            }
            n.mark = open;
            if (!holding) {
                held = entry;
                holding = true;
            } else if (PopsBefore(entry, held)) {
                Push(held.cell, held.key);
                held = entry;
            } else {
                Push(ni, entry.key);
            }
        };
        [&]<int... k>(std::integer_sequence<int, k...>) {
            (visit(std::integral_constant<int, k>{}), ...);
        }(std::make_integer_sequence<int, 8>{});
    }
    assert(false && "the goal is in the start's area, so it must be found");
    going.reset();
    return Progress::kNoPath;
}

void GridPlanner::Finish(NavPath& out) {
    const Query q = *going;
    going.reset();
    const NavGrid& grid = *q.grid;
    usedField = q.fieldSlot >= 0;
    if (usedField) fields[static_cast<size_t>(q.fieldSlot)].lastUse = query;
    const float ground = grid.GroundHeight();
    if (q.snapped) out.points.push_back({q.from.x, ground, q.from.z});
    const Vec3 first = q.snapped ? grid.CellCenter(q.start) : Vec3{q.from.x, ground, q.from.z};
    const Vec3 last = q.reached ? Vec3{q.to.x, ground, q.to.z} : grid.CellCenter(q.goal);
    Smooth(grid, first, last, out);
    out.partial = !q.reached;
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
    bool anchorIsCell = false;  // after the first corner the anchor is always a cell's centre
    size_t anchorAt = 0;
    for (size_t k = 2; k < n; ++k) {
        const bool inSight = anchorIsCell && k + 1 < n ? IsCellLineWalkable(grid, cells[anchorAt], cells[k])
                                                       : grid.IsLineWalkable(anchor, point(k));
        if (inSight) continue;
        anchor = point(k - 1);
        anchorIsCell = true;
        anchorAt = k - 1;
        PushDistinct(out.points, anchor);
    }
    PushDistinct(out.points, last);
}

bool GridPlanner::IsCellLineWalkable(const NavGrid& grid, uint32_t from, uint32_t to) {
    if (lineRevision != grid.Revision()) {
        lineSeen.assign(kLineSlots, kNoLine);
        lineRevision = grid.Revision();  // never shared by two grids, so it names the grid too
    }
    const uint64_t key = (static_cast<uint64_t>(from) << 32) | to;
    const uint32_t hash = from * 0x9e3779b1u ^ to * 0x85ebca77u;
    uint64_t& slot = lineSeen[hash >> (32 - kLineSlotBits)];
    if (slot != kNoLine && slot >> 1 == key) return (slot & 1u) != 0;
    const bool walkable = grid.IsLineWalkable(grid.CellCenter(from), grid.CellCenter(to));
    slot = key << 1 | static_cast<uint64_t>(walkable);
    return walkable;
}

}  // namespace engine
