/*
 * Files numbered boxes into hashed grid cells, or into one shared list when a box touches more
 * than 64 cells. Refile works out the cell range, takes the entry out of its old lists and appends
 * it to the new ones, making cells on demand. Each slot records where its entry went, so Remove
 * and RemoveEntry can find those lists again. Cell indexes hold until Reset clears the cells.
 * Appending and renumbering can break ascending order, so affected lists are noted for SortCells.
 */
#include "engine/physics/Grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Entries touching more cells than this live in the list that every query visits.
constexpr int64_t kMaxCellsPerEntry = 64;
}  // namespace

// A size that is zero, negative or NaN falls back to 4 metres, where position 10 gives 2.5 and so
// cell 2.
Grid::Grid(float cellMetres) : inverseCellSize(1.0f / (cellMetres > 0.0f ? cellMetres : 4.0f)) {}

void Grid::Reset(size_t count) {
    // Cells left behind by objects that travelled are dropped once they outnumber the entries.
    if (HasManyStaleCells(count)) {
        cells.clear();
        cellKeys.clear();
        cellStamps.clear();
        table.clear();
        // No shift fits an empty table, so CellAt grows it before its first lookup and FindCell
        // returns early.
        tableShift = 64;
    }
    // Lists are emptied but not removed, so the cell indexes in the table stay valid and the lists
    // keep their capacity.
    for (auto& cell : cells) cell.clear();
    large.clear();
    unsortedCells.clear();
    isCellUnsorted.assign(cells.size(), 0);
    isLargeUnsorted = false;
    slots.assign(count, Slot{});
    limits.assign(count, RangeLimits{});
    stamps.assign(count, 0u);
    stamp = 0;
}

void Grid::AddEntry() {
    slots.emplace_back();
    limits.emplace_back();
    stamps.push_back(0u);
}

// The last entry takes the freed number, so its old number must be replaced in every list that
// holds it: of five entries, removing 1 turns 4 into 1.
void Grid::RemoveEntry(int entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= slots.size()) return;
    Remove(entry);
    const int last = static_cast<int>(slots.size()) - 1;
    if (entry != last) {
        const Slot& moving = slots[static_cast<size_t>(last)];
        auto rename = [last, entry](std::vector<int32_t>& list) {
            auto it = std::find(list.begin(), list.end(), last);
            if (it != list.end()) *it = entry;
        };
        // The new number is lower than the others in a list may be, so each list is sorted later.
        if (moving.placed && moving.large) {
            rename(large);
            isLargeUnsorted = true;
        } else if (moving.placed && moving.cellCount != kCellsNotKept) {
            for (uint8_t i = 0; i < moving.cellCount; ++i) {
                rename(cells[moving.cellIds[i]]);
                MarkUnsorted(moving.cellIds[i]);
            }
        } else if (moving.placed) {
            const CellRange& r = moving.range;
            for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                        const uint32_t cell = CellAt(x, y, z);
                        rename(cells[cell]);
                        MarkUnsorted(cell);
                    }
        }
        slots[static_cast<size_t>(entry)] = moving;
        limits[static_cast<size_t>(entry)] = limits[static_cast<size_t>(last)];
        stamps[static_cast<size_t>(entry)] = stamps[static_cast<size_t>(last)];
    }
    slots.pop_back();
    limits.pop_back();
    stamps.pop_back();
}

void Grid::MarkUnsorted(uint32_t cell) {
    // Cells may have been made since the flags were last sized.
    if (isCellUnsorted.size() < cells.size()) isCellUnsorted.resize(cells.size(), 0);
    if (isCellUnsorted[cell] != 0) return;
    isCellUnsorted[cell] = 1;
    unsortedCells.push_back(cell);
}

void Grid::SortCells() {
    for (uint32_t cell : unsortedCells) {
        std::sort(cells[cell].begin(), cells[cell].end());
        isCellUnsorted[cell] = 0;
    }
    unsortedCells.clear();
    if (isLargeUnsorted) std::sort(large.begin(), large.end());
    isLargeUnsorted = false;
}

Grid::CellRange Grid::RangeOf(const Bounds& b) const {
    auto cell = [this](float v) {
        float c = v * inverseCellSize;
        if (!(c > -kCoordLimit)) return -kCoordLimit;  // also catches NaN
        if (c >= kCoordLimit) return kCoordLimit;
        // The cast rounds toward zero, so negative fractions need one less: -0.5 casts to 0 but
        // lies in cell -1.
        auto i = static_cast<int32_t>(c);
        return c < static_cast<float>(i) ? i - 1 : i;
    };
    CellRange r;
    r.lo[0] = cell(b.min.x), r.lo[1] = cell(b.min.y), r.lo[2] = cell(b.min.z);
    // A high side below the low one, or NaN, is raised to the low cell, so a range holds at least
    // one cell.
    r.hi[0] = std::max(r.lo[0], cell(b.max.x));
    r.hi[1] = std::max(r.lo[1], cell(b.max.y));
    r.hi[2] = std::max(r.lo[2], cell(b.max.z));
    return r;
}

// Gives the key's slot, or the free slot where it belongs. The table must not be empty, and
// probing ends only because free slots remain.
size_t Grid::SlotOf(uint64_t key) const {
    // The top bits of the product depend on every bit of the key.
    size_t mask = table.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> tableShift);
    while (table[i].key != key && table[i].key != kNoKey) i = (i + 1) & mask;
    return i;
}

void Grid::GrowTable() {
    std::vector<TableSlot> old;
    old.swap(table);
    table.assign(std::max<size_t>(64, old.size() * 2), TableSlot{});
    tableShift = 64;
    // 64 slots give a shift of 58, which leaves the top six bits as an index from 0 to 63.
    for (size_t n = table.size(); n > 1; n >>= 1) --tableShift;
    for (const TableSlot& s : old)
        if (s.key != kNoKey) table[SlotOf(s.key)] = s;
}

uint32_t Grid::CellAt(int32_t x, int32_t y, int32_t z) {
    // Keep the table at most half full.
    if (2 * (cells.size() + 1) > table.size()) GrowTable();
    // Growth comes first because it moves the slots, which would leave the reference below
    // dangling.
    uint64_t key = Key(x, y, z);
    TableSlot& s = table[SlotOf(key)];
    if (s.key == kNoKey) {
        s.key = key;
        s.cell = static_cast<uint32_t>(cells.size());
        cells.emplace_back();
        cellKeys.push_back(key);
    }
    return s.cell;
}

const std::vector<int32_t>* Grid::FindCell(int32_t x, int32_t y, int32_t z) const {
    if (table.empty()) return nullptr;
    const TableSlot& s = table[SlotOf(Key(x, y, z))];
    // An emptied cell stays in the table and is reported like a missing one.
    if (s.key == kNoKey || cells[s.cell].empty()) return nullptr;
    return &cells[s.cell];
}

void Grid::Refile(int entry, const Bounds& bounds) {
    assert(entry >= 0 && static_cast<size_t>(entry) < slots.size());
    if (entry < 0 || static_cast<size_t>(entry) >= slots.size()) return;
    Slot& slot = slots[static_cast<size_t>(entry)];
    CellRange r = RangeOf(bounds);
    bool isLarge = r.Count() > kMaxCellsPerEntry;
    // A large entry that stays large needs no refiling, since queries visit it wherever it is.
    // Coordinates clamped by RangeOf fail Place's quick test but can still match the old range
    // here.
    if (slot.placed && slot.large == isLarge && (isLarge || slot.range == r)) return;
    Remove(entry);
    slot.placed = true;
    slot.large = isLarge;
    slot.range = r;
    if (isLarge) {
        if (!large.empty() && large.back() > entry) isLargeUnsorted = true;
        large.push_back(entry);
        return;
    }
    // Large entries have returned by now with NaN limits, so Place sends them through here on each
    // move.
    RangeLimits& l = limits[static_cast<size_t>(entry)];
    for (int i = 0; i < 3; ++i) {
        l.lowFrom[i] = static_cast<float>(r.lo[i]);
        l.lowTo[i] = static_cast<float>(r.lo[i]) + 1.0f;
        // A box within cell 2 gets minus infinity here, and one reaching from cell 2 into 3 gets
        // 3.
        l.highFrom[i] = r.hi[i] == r.lo[i] ? -std::numeric_limits<float>::infinity() : static_cast<float>(r.hi[i]);
        l.highTo[i] = static_cast<float>(r.hi[i]) + 1.0f;
    }
    size_t count = 0;
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z, ++count) {
                const uint32_t cell = CellAt(x, y, z);
                // Checking the last number is enough, because a list not yet marked is ascending.
                if (!cells[cell].empty() && cells[cell].back() > entry) MarkUnsorted(cell);
                cells[cell].push_back(entry);
                if (count < kKeptCells) slot.cellIds[count] = cell;
            }
    // A 2 x 2 x 2 range keeps its eight indexes; nine cells or more are found again by key.
    slot.cellCount = count <= kKeptCells ? static_cast<uint8_t>(count) : kCellsNotKept;
}

void Grid::Remove(int entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= slots.size()) return;
    Slot& slot = slots[static_cast<size_t>(entry)];
    if (!slot.placed) return;
    slot.placed = false;
    // Back to NaN, or Place would take the removed entry as still filed.
    limits[static_cast<size_t>(entry)] = RangeLimits{};
    auto erase = [entry](std::vector<int32_t>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end()) list.erase(it);
    };
    // Large is tested first because Refile leaves cellCount untouched for such entries, so it may
    // date from an earlier filing.
    if (slot.large) {
        erase(large);
        return;
    }
    if (slot.cellCount != kCellsNotKept) {
        for (uint8_t i = 0; i < slot.cellCount; ++i) erase(cells[slot.cellIds[i]]);
        return;
    }
    const CellRange& r = slot.range;
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) erase(cells[CellAt(x, y, z)]);
}

}  // namespace engine
