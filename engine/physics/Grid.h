// The broad phase: a uniform grid over world space, kept as a hash of cells. Each entry (a small
// integer chosen by the owner) sits in every cell its box touches; entries spanning many cells
// sit in a short list that every query visits. A query visits each entry once, in a fixed order.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class Grid {
public:
    explicit Grid(float cellMetres = 4.0f);

    /// Forgets every entry and makes room for entries 0..count-1; buffers are kept.
    void Reset(size_t count);
    /// True when cells left behind by objects that travelled outnumber `count` entries by so
    /// much that Reset(count) would drop them.
    [[nodiscard]] bool HasManyStaleCells(size_t count) const { return cells.size() > 4 * count + 256; }
    /// Makes room for one more entry, numbered the count so far, not placed.
    void AddEntry();
    /// Takes `entry` out and gives its number to the last entry, which keeps its cells (the
    /// owner moves its last item into the gap the same way).
    void RemoveEntry(int entry);
    /// Puts the entries of every cell, and the large ones, in ascending order: the order in
    /// which filing every entry afresh, in entry order, would leave them.
    void SortCells();
    /// Puts `entry` in the cells of `bounds`, moving it if it was placed elsewhere.
    void Place(int entry, const Bounds& bounds) {
        // A box that moved inside the cells it was in stays where it is.
        if (entry >= 0 && static_cast<size_t>(entry) < slots.size() && IsInKeptRange(entry, bounds)) return;
        Refile(entry, bounds);
    }
    /// Takes `entry` out of every cell.
    void Remove(int entry);
    /// Calls `visit(entry)` once for each entry placed in a cell that `bounds` touches; `visit`
    /// must not change the grid.
    template <class Visit>
    void Query(const Bounds& bounds, Visit&& visit);
    /// Calls `visit(entries, cellKey)` once for each cell that holds one of `owners` and at least
    /// one other entry (entries in filing order); `visit` must not change the grid.
    template <class Visit>
    void ForEachSharedCellOf(const std::vector<int>& owners, Visit&& visit);
    /// True when `cellKey` (as given by ForEachSharedCellOf) is the lowest cell that both entries'
    /// boxes touch, so a pair met in several cells is taken in exactly one of them.
    [[nodiscard]] bool IsFirstSharedCell(int a, int b, uint64_t cellKey) const {
        const CellRange& ra = slots[static_cast<size_t>(a)].range;
        const CellRange& rb = slots[static_cast<size_t>(b)].range;
        return Key(std::max(ra.lo[0], rb.lo[0]), std::max(ra.lo[1], rb.lo[1]), std::max(ra.lo[2], rb.lo[2])) == cellKey;
    }
    /// Entries spanning too many cells to file; they are in no cell.
    [[nodiscard]] const std::vector<int32_t>& LargeEntries() const { return large; }
    /// True when `entry` is placed in cells (not large and not removed).
    [[nodiscard]] bool IsInCells(int entry) const {
        const Slot& s = slots[static_cast<size_t>(entry)];
        return s.placed && !s.large;
    }
    /// Cells made so far (empty ones included).
    [[nodiscard]] size_t CellCount() const { return cells.size(); }

private:
    struct CellRange {
        int32_t lo[3] = {0, 0, 0};
        int32_t hi[3] = {-1, -1, -1};
        [[nodiscard]] bool IsEmpty() const { return hi[0] < lo[0]; }
        [[nodiscard]] int64_t Count() const {
            return IsEmpty() ? 0
                             : int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
        }
        bool operator==(const CellRange&) const = default;
    };
    // The cells of an entry spanning a few of them are kept by index, so walking them again
    // needs no lookup; a wider entry (up to kMaxCellsPerEntry) finds its cells by key.
    static constexpr uint8_t kKeptCells = 8;
    static constexpr uint8_t kCellsNotKept = 0xff;
    // One cache line each: index arithmetic is a shift, and a slot never spans two lines.
    struct alignas(64) Slot {
        CellRange range;
        bool large = false;
        bool placed = false;
        uint8_t cellCount = kCellsNotKept;
        uint32_t cellIds[kKeptCells] = {};
    };

    // The cell coordinates of a placed entry's range as floats, for IsInKeptRange: a low side
    // stays in its cell while lowFrom <= c < lowTo, a high side while highFrom <= c < highTo
    // (highFrom is minus infinity where the high cell is the low one, so below it is fine too).
    // An entry not in cells has NaN limits, which fail every test: a move checks one line alone.
    struct alignas(64) RangeLimits {
        static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
        float lowFrom[3] = {kNone, kNone, kNone};
        float lowTo[3] = {};
        float highFrom[3] = {};
        float highTo[3] = {};
    };

    [[nodiscard]] CellRange RangeOf(const Bounds& b) const;
    /// True when `entry` sits in cells and RangeOf(b) is its range: cells are only ever made for
    /// coordinates well inside the range of a float's whole numbers, so these tests are exact,
    /// and a NaN (in `b` or in the limits of an entry not in cells) fails every one of them.
    [[nodiscard]] bool IsInKeptRange(int entry, const Bounds& b) const {
        const RangeLimits& l = limits[static_cast<size_t>(entry)];
        const float c[6] = {b.min.x * inverseCellSize, b.min.y * inverseCellSize, b.min.z * inverseCellSize,
                            b.max.x * inverseCellSize, b.max.y * inverseCellSize, b.max.z * inverseCellSize};
        for (int i = 0; i < 3; ++i)
            if (!(c[i] >= l.lowFrom[i] && c[i] < l.lowTo[i] && c[i + 3] >= l.highFrom[i] && c[i + 3] < l.highTo[i]))
                return false;
        return true;
    }
    /// Place for an entry that left its range (or was not in cells).
    void Refile(int entry, const Bounds& bounds);
    /// Notes that `cell`'s entries may be out of ascending order, for SortCells.
    void MarkUnsorted(uint32_t cell);
    // Cell coordinates are packed in 21 bits each.
    static constexpr int32_t kCoordLimit = (1 << 20) - 1;
    [[nodiscard]] static uint64_t Key(int32_t x, int32_t y, int32_t z) {
        auto part = [](int32_t v) { return static_cast<uint64_t>(v + kCoordLimit) & 0x1fffffu; };
        return (part(x) << 42) | (part(y) << 21) | part(z);
    }
    /// The index of the cell at x, y, z, made when missing.
    uint32_t CellAt(int32_t x, int32_t y, int32_t z);
    [[nodiscard]] const std::vector<int32_t>* FindCell(int32_t x, int32_t y, int32_t z) const;
    // True the first time `entry` is seen in the current query.
    bool Stamp(int entry) {
        uint32_t& s = stamps[static_cast<size_t>(entry)];
        if (s == stamp) return false;
        s = stamp;
        return true;
    }

    // Open addressing from cell key to cell; the table only grows, and Reset may clear it.
    struct TableSlot {
        uint64_t key = kNoKey;
        uint32_t cell = 0;
    };
    static constexpr uint64_t kNoKey = ~uint64_t{0};
    [[nodiscard]] size_t SlotOf(uint64_t key) const;
    void GrowTable();

    float inverseCellSize;
    std::vector<TableSlot> table;  // size a power of two
    int tableShift = 64;           // 64 - log2(table size)
    std::vector<std::vector<int32_t>> cells;
    std::vector<uint64_t> cellKeys;      // per cell
    std::vector<uint32_t> cellStamps;    // per cell, as `stamps` for entries
    uint32_t cellStamp = 0;
    std::vector<int32_t> large;
    // Lists that filing or renaming may have put out of ascending order since the last SortCells.
    std::vector<uint32_t> unsortedCells;
    std::vector<uint8_t> isCellUnsorted;  // per cell
    bool isLargeUnsorted = false;
    std::vector<Slot> slots;
    std::vector<RangeLimits> limits;  // per entry, NaN while it is not in cells
    std::vector<uint32_t> stamps;
    uint32_t stamp = 0;
};

template <class Visit>
void Grid::ForEachSharedCellOf(const std::vector<int>& owners, Visit&& visit) {
    if (table.empty()) return;
    if (cellStamps.size() < cells.size()) cellStamps.resize(cells.size(), cellStamp);
    if (++cellStamp == 0) {
        std::fill(cellStamps.begin(), cellStamps.end(), 0u);
        cellStamp = 1;
    }
    for (int e : owners) {
        const Slot& slot = slots[static_cast<size_t>(e)];
        if (!slot.placed || slot.large) continue;
        if (slot.cellCount != kCellsNotKept) {
            const size_t count = slot.cellCount;
            for (size_t i = 0; i < count; ++i) {
                const uint32_t cell = slot.cellIds[i];
                if (cellStamps[cell] == cellStamp) continue;
                cellStamps[cell] = cellStamp;
                if (cells[cell].size() >= 2) visit(static_cast<const std::vector<int32_t>&>(cells[cell]), cellKeys[cell]);
            }
            continue;
        }
        const CellRange& r = slot.range;
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                    const uint64_t key = Key(x, y, z);
                    const TableSlot& t = table[SlotOf(key)];
                    if (t.key != key || cellStamps[t.cell] == cellStamp) continue;
                    cellStamps[t.cell] = cellStamp;
                    if (cells[t.cell].size() >= 2) visit(static_cast<const std::vector<int32_t>&>(cells[t.cell]), key);
                }
    }
}

template <class Visit>
void Grid::Query(const Bounds& bounds, Visit&& visit) {
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        stamp = 1;
    }
    for (int32_t e : large)
        if (Stamp(e)) visit(static_cast<int>(e));
    CellRange r = RangeOf(bounds);
    // A query wider than the entries it could meet is cheaper as a walk over every entry.
    if (r.Count() > static_cast<int64_t>(slots.size()) + 64) {
        for (size_t e = 0; e < slots.size(); ++e)
            if (slots[e].placed && !slots[e].large && Stamp(static_cast<int>(e))) visit(static_cast<int>(e));
        return;
    }
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                if (const std::vector<int32_t>* cell = FindCell(x, y, z))
                    for (int32_t e : *cell)
                        if (Stamp(e)) visit(static_cast<int>(e));
}

}  // namespace engine
