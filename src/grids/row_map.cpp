// Row map bookkeeping: a sorted vector of record numbers, the rows of saved new records shown
// out of that order, and the place of the pending row.
#include "grids/row_map.h"

#include <algorithm>
#include <numeric>

namespace grids {

// Drops the placed rows and the pending row as well, so after a reset the rows are exactly the
// given record numbers, in order.
void RowMap::reset(std::vector<int> recNos) {
    m_recNos = std::move(recNos);
    m_placed.clear();
    m_pendingRow = -1;
}

// Counts the rows strictly before `row` that the pending row or a placed row takes. Example:
// pending at 1, placed at 3 and row 5 give 2, so recNoAt(5) reads m_recNos[3].
int RowMap::specialsBefore(int row) const {
    int count = hasPending() && m_pendingRow < row ? 1 : 0;
    for (const Placed& placed : m_placed) count += placed.row < row ? 1 : 0;
    return count;
}

void RowMap::shiftPlaced(int row, int by) {
    for (Placed& placed : m_placed)
        if (placed.row >= row) placed.row += by;
}

// Checks the pending row first, then the placed rows. Any other row maps to its index among the
// ordered records once the special rows before it are subtracted.
int RowMap::recNoAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    if (row == m_pendingRow) return 0;
    for (const Placed& placed : m_placed)
        if (placed.row == row) return placed.recNo;
    return m_recNos[static_cast<std::size_t>(row - specialsBefore(row))];
}

// Record 0 means the pending row, so a map without one answers -1 for it.
int RowMap::rowOf(int recNo) const {
    if (recNo == 0) return m_pendingRow;
    for (const Placed& placed : m_placed)
        if (placed.recNo == recNo) return placed.row;
    // m_recNos is ascending, so a binary search finds an ordered record. Placed records were
    // checked above because they are not in this vector.
    const auto at = std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo);
    if (at == m_recNos.end() || *at != recNo) return -1;
    // The index among the ordered records, moved past every special row at or before it.
    std::vector<int> specials;
    if (hasPending()) specials.push_back(m_pendingRow);
    for (const Placed& placed : m_placed) specials.push_back(placed.row);
    std::sort(specials.begin(), specials.end());
    int row = static_cast<int>(at - m_recNos.begin());
    // Walks the special rows in ascending order, and each one at or before the running row pushes
    // it down one. Example: index 2 with specials at rows 0 and 3 becomes 3, then 4.
    for (int special : specials) {
        if (special > row) break;
        ++row;
    }
    return row;
}

int RowMap::lastRecNo() const {
    // Takes the largest number over both the ordered records and the placed ones.
    int last = m_recNos.empty() ? 0 : m_recNos.back();
    for (const Placed& placed : m_placed) last = std::max(last, placed.recNo);
    return last;
}

void RowMap::insertPending(int row) {
    // The row is clamped to 0 .. storedRowCount, so the pending row can sit at most one past the
    // last stored row; placed rows at or after it move down one.
    m_pendingRow = std::clamp(row, 0, storedRowCount());
    shiftPlaced(m_pendingRow, 1);
}

void RowMap::removePending() {
    if (!hasPending()) return;
    const int row = m_pendingRow;
    m_pendingRow = -1;
    // Placed rows after the dropped pending row move up one.
    shiftPlaced(row + 1, -1);
}

int RowMap::placePending(int recNo) {
    const int row = m_pendingRow;
    m_pendingRow = -1;
    // The row count is unchanged because the pending row becomes a placed row at the same
    // position; the sort keeps m_placed ordered by row.
    m_placed.push_back({row, recNo});
    std::sort(m_placed.begin(), m_placed.end(), [](const Placed& a, const Placed& b) { return a.row < b.row; });
    return row;
}

// A single record is passed on as a one-element span over the parameter.
int RowMap::append(int recNo) { return append(std::span<const int>(&recNo, 1)); }

int RowMap::append(std::span<const int> recNos) {
    const int first = appendPlace();
    // Measured before the insert, while storedRowCount still excludes the new records. Example: 5
    // stored rows with pending at 5; appending 2 returns 5 and moves pending to 7.
    const bool pendingLast = hasPending() && m_pendingRow == storedRowCount();
    m_recNos.insert(m_recNos.end(), recNos.begin(), recNos.end());
    if (pendingLast) m_pendingRow += static_cast<int>(recNos.size());
    return first;
}

int RowMap::remove(int recNo) {
    const int row = rowOf(recNo);
    // A record that is not held, or record 0, leaves the map unchanged and answers -1.
    if (row < 0 || recNo == 0) return -1;
    const auto placed = std::find_if(m_placed.begin(), m_placed.end(), [&](const Placed& p) { return p.recNo == recNo; });
    if (placed != m_placed.end()) m_placed.erase(placed);
    else m_recNos.erase(std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo));
    // Rows after the removed one move up one: the pending row directly, the placed rows through
    // shiftPlaced.
    if (hasPending() && m_pendingRow > row) --m_pendingRow;
    shiftPlaced(row + 1, -1);
    return row;
}

void RowMap::renumber(int count) {
    // Without placed rows the records become 1 .. count outright; a count below zero leaves the
    // map empty.
    if (m_placed.empty()) {
        m_recNos.resize(static_cast<std::size_t>(std::max(count, 0)));
        std::iota(m_recNos.begin(), m_recNos.end(), 1);
    } else {
        // Each record's new number is its rank among the records held, which are the table's.
        std::vector<int> held = m_recNos;
        for (const Placed& placed : m_placed) held.push_back(placed.recNo);
        std::sort(held.begin(), held.end());
        const auto rank = [&](int recNo) {
            return static_cast<int>(std::lower_bound(held.begin(), held.end(), recNo) - held.begin()) + 1;
        };
        for (int& recNo : m_recNos) recNo = rank(recNo);
        for (Placed& placed : m_placed) placed.recNo = rank(placed.recNo);
    }
    // Keeps the pending row within 0 .. storedRowCount after the ordered vector was resized.
    if (m_pendingRow > storedRowCount()) m_pendingRow = storedRowCount();
}

}  // namespace grids
