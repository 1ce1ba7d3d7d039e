// A* over a NavGrid (8-connected, no corner cutting, octile heuristic, an indexed 4-ary heap
// open list, generation-stamped nodes) followed by line-of-sight smoothing. Buffers are kept between
// queries, so repeated queries do not allocate; the same grid and query give the same path.
// A goal searched long for a second time gets a distance field (a lower bound of the cost from
// every cell to it, kept until the grid's revision changes): searches to it skip the cells that
// cannot lie on a shortest path, and find the very path the full search finds. The planner keeps
// the cell paths it found by start and goal cell, so the same search again is not run again.
// A query may also run over several calls, a number of cells at a time (StartPath, ContinuePath).
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/nav/NavGrid.h"

namespace engine {

/// A path on the ground plane: the start first, then the corners, then the end.
struct NavPath {
    std::vector<Vec3> points;
    /// The target could not be reached; the path ends at the reachable cell closest to it.
    bool partial = false;

    /// True when no path could be made.
    [[nodiscard]] bool IsEmpty() const { return points.empty(); }
    /// Sum of the segment lengths in units (x and z only).
    [[nodiscard]] float Length() const;
    /// Empties the path, keeping its storage.
    void Clear() {
        points.clear();
        partial = false;
    }
};

class GridPlanner {
public:
    /// A search without a field that takes this many cells from the open list runs long: the
    /// first time for its goal it goes on to the end; a later one is dropped, and the goal's
    /// field is built for a narrowed search. Goals met once cost no field.
    static constexpr size_t kLongSearch = 1000;
    /// Goal fields kept at once (the least recently used goes first); each is 4 bytes a cell.
    static constexpr size_t kFieldCount = 16;
    /// Cell paths kept for the grid searched last (the least recently used goes first).
    static constexpr size_t kKeptPathCount = 256;

    /// False: every search is the full search (the same paths, for comparison).
    bool useGoalFields = true;
    /// False: a goal's field is made at once, inside the search that needs it. True: that search
    /// goes on in full and the field is made over later calls of StepFieldBuild, one at a time
    /// in the order they were asked for, so no single query pays for it.
    bool buildFieldsInSteps = false;

    /// Plans from `from` to `to` on `grid` (areas must be current) into `out`, reusing its
    /// storage. A start off the grid or on a blocked cell leaves from the nearest walkable cell.
    /// False, with `out` empty, when the grid has no walkable cell. Drops a query going on.
    bool FindPath(const NavGrid& grid, Vec3 from, Vec3 to, NavPath& out);

    enum class Progress { kDone, kGoingOn, kNoPath };
    /// Starts the query FindPath runs and takes at most `budget` cells from the open list: kDone
    /// with the path in `out`, kGoingOn when it needs more (ContinuePath goes on with it), or
    /// kNoPath with `out` empty. One query goes on at a time; starting another drops it.
    Progress StartPath(const NavGrid& grid, Vec3 from, Vec3 to, NavPath& out, size_t budget);
    /// Goes on with the query started last, over at most `budget` more cells. kNoPath when none
    /// is going on, or when `grid` is not the one it started on or has changed since.
    Progress ContinuePath(const NavGrid& grid, NavPath& out, size_t budget);
    [[nodiscard]] bool IsPathGoingOn() const;
    /// Forgets the query going on.
    void DropPath();
    /// Cells taken from the open list by the last query so far (none when its path was kept).
    [[nodiscard]] size_t LastExpandedCount() const { return expanded; }
    /// True when the goal of the last query had its field: the search was narrowed by it, or
    /// the query was answered by a kept path.
    [[nodiscard]] bool LastUsedField() const { return usedField; }
    /// Goal fields held now (for tests and benchmarks).
    [[nodiscard]] size_t FieldCount() const;
    /// Drops every goal field, kept path, long-search mark and the query going on (the grid
    /// they were made on is gone).
    void ForgetFields();
    /// Goes on with the field being made, over at most `budget` cells; a field begun on another
    /// grid or an older revision of `grid` is dropped. True while a field is still being made.
    bool StepFieldBuild(const NavGrid& grid, size_t budget);
    [[nodiscard]] bool IsBuildingField() const;

private:
    // A node is open while `mark` is 2 * query, closed at 2 * query + 1; older marks are stale,
    // so a new query needs no clearing pass.
    struct Node {
        float g = 0.0f;
        uint32_t parent = 0;
        uint32_t mark = 0;
        uint32_t heapPos = 0;  // index in the open list while open
    };
    // The open list holds each open cell once, keyed by its best f so far; a cheaper way into
    // an open cell moves its entry up in place.
    struct OpenEntry {
        uint64_t key;  // f bits high, h bits low: both are non-negative, so the bits order as the values
        uint32_t cell;
    };

    // Cost from each cell to `goal` in steps of 29 (side) and 41 (diagonal), so cost / 29 is
    // never above the walking cost (41 / 29 < sqrt 2); kNoCost off the goal's area.
    struct KeptPath {
        uint32_t start = 0;
        uint32_t goal = 0;
        uint32_t lastUse = 0;
        std::vector<uint32_t> cells;  // start first
    };
    struct GoalField {
        const NavGrid* grid = nullptr;
        uint64_t revision = 0;
        uint32_t goal = 0;
        uint32_t lastUse = 0;
        std::vector<uint32_t> cost;
    };
    struct LongGoal {
        const NavGrid* grid = nullptr;
        uint64_t revision = 0;
        uint32_t goal = 0;
    };
    // A query: its ends, its cells, the field that narrows it (a slot, or -1), the cells taken
    // before it counts as long, the cells taken so far, and its field's bound on the path cost.
    struct Query {
        const NavGrid* grid = nullptr;
        uint64_t revision = 0;
        Vec3 from, to;
        uint32_t start = 0;
        uint32_t goal = 0;
        bool snapped = false;  // the start was off the walkable cells
        bool reached = false;  // the target is a cell of the start's area
        int fieldSlot = -1;
        size_t limit = 0;
        size_t taken = 0;
        float bound = 0.0f;
    };

    void Prepare(size_t cellCount);
    /// The current field of `goal` on `grid`, or null.
    [[nodiscard]] GoalField* FieldOf(const NavGrid& grid, uint32_t goal);
    /// Builds the field of `goal` in the least recently used slot.
    GoalField& BuildField(const NavGrid& grid, uint32_t goal);
    /// Starts the field of `goal` in the least recently used slot; returns the slot.
    size_t BeginField(const NavGrid& grid, uint32_t goal);
    /// Takes at most `budget` more cells of the field being made; true while it is not done.
    bool ContinueField(size_t budget);
    /// Begins the field of `goal` now, or after the fields asked for before it.
    void AskForField(const NavGrid& grid, uint32_t goal);
    /// Takes the path kept from `start` to `goal` on `grid` into `cells`; false when none is kept.
    bool TakeKeptPath(const NavGrid& grid, uint32_t start, uint32_t goal);
    /// Keeps the path just found in `cells`, dropping the paths of another grid or revision.
    void KeepPath(const NavGrid& grid, uint32_t start, uint32_t goal);
    /// True once a search to `goal` on this grid revision ran long; marking a goal again is ignored.
    [[nodiscard]] bool IsLongGoal(const NavGrid& grid, uint32_t goal) const;
    void MarkLongGoal(const NavGrid& grid, uint32_t goal);

    /// Reachable cell nearest to `point` among cells of `areaId` (any walkable cell for kNoArea).
    [[nodiscard]] int64_t NearestCell(const NavGrid& grid, Vec3 point, int32_t areaId) const;
    /// Opens the start of the query going on for a new search.
    void BeginSearch();
    /// A* over at most `budget` more cells of the query going on. At its limit a goal that ran
    /// long before gets its field (made now, or asked for when fields are made in steps); another
    /// is marked and goes on. With a field, cells that cannot be on a shortest path are never opened.
    Progress RunSearch(NavPath& out, size_t budget);
    /// Ends the query going on: its path from `cells` into `out`.
    void Finish(NavPath& out);
    void Smooth(const NavGrid& grid, Vec3 first, Vec3 last, NavPath& out);
    /// IsLineWalkable between the centres of two cells, answered from the tests kept for this
    /// grid revision when the same pair was tested lately (kept paths and shared goals smooth
    /// the same cells again).
    bool IsCellLineWalkable(const NavGrid& grid, uint32_t from, uint32_t to);

    /// Lower f pops first, then lower h, then the lower cell index.
    [[nodiscard]] static bool PopsBefore(const OpenEntry& a, const OpenEntry& b) {
        return a.key < b.key || (a.key == b.key && a.cell < b.cell);
    }
    [[nodiscard]] static uint64_t Key(float f, float h);
    void Push(uint32_t cell, uint64_t key);
    /// Moves the entry at `pos` toward the root past every entry it pops before.
    void SiftUp(uint32_t pos, OpenEntry entry);
    /// Walks the hole at the root down to a leaf along the entries that pop first, then sifts
    /// `entry` up from there.
    [[gnu::always_inline]] inline void SinkHole(OpenEntry entry);
    [[nodiscard]] uint32_t PopFirst();
    /// Takes the first entry off the list and puts `entry` in, in one pass; returns the first's cell.
    [[nodiscard, gnu::always_inline]] inline uint32_t ReplaceFirst(OpenEntry entry);

    std::vector<Node> nodes;
    std::vector<OpenEntry> heap;
    std::vector<uint32_t> cells;  // the found cell path, start first
    uint32_t query = 0;
    size_t expanded = 0;
    bool usedField = false;
    std::vector<GoalField> fields;
    std::vector<KeptPath> keptPaths;  // all of one grid revision
    const NavGrid* keptGrid = nullptr;
    uint64_t keptRevision = 0;
    std::vector<LongGoal> longGoals;  // oldest first
    std::vector<uint64_t> lineSeen;  // cells' indices << 1 | in sight, by a hash of the indices
    uint64_t lineRevision = 0;
    // Cells of one field cost: the first `count` of `cells`; the rest is room written in place,
    // so a step is a plain store.
    struct Bucket {
        std::vector<uint32_t> cells;
        size_t count = 0;
        /// Grows `cells` so that `more` cells fit after the first `count`.
        void MakeRoom(size_t more) {
            if (cells.size() < count + more) cells.resize(std::max(count + more, 2 * cells.size()));
        }
    };
    Bucket buckets[42];  // the field's cells by cost modulo 42 (costs step by 29 or 41)
    // The field being made: its grid, slot, the cost whose bucket is being read, the next entry
    // of that bucket, and the entries in every bucket not yet read.
    struct Building {
        const NavGrid* grid = nullptr;
        uint64_t revision = 0;
        size_t slot = 0;
        uint32_t cost = 0;
        size_t next = 0;
        size_t waiting = 0;
    };
    std::optional<Building> building;
    std::optional<Query> going;  // the query started and not done
    std::vector<LongGoal> waitingGoals;  // fields asked for while another was being made, oldest first
};

}  // namespace engine
