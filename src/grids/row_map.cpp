// Row map bookkeeping: a sorted vector of record numbers and the place of the pending row.
#include "grids/row_map.h"

#include <algorithm>
#include <numeric>

namespace grids {

void RowMap::reset(std::vector<int> recNos) {
    m_recNos = std::move(recNos);
    m_pendingRow = -1;
}

int RowMap::recNoAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    if (!hasPending() || row < m_pendingRow) return m_recNos[row];
    if (row == m_pendingRow) return 0;
    return m_recNos[row - 1];
}

int RowMap::rowOf(int recNo) const {
    if (recNo == 0) return m_pendingRow;
    const auto at = std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo);
    if (at == m_recNos.end() || *at != recNo) return -1;
    const int index = static_cast<int>(at - m_recNos.begin());
    return hasPending() && m_pendingRow <= index ? index + 1 : index;
}

void RowMap::insertPending(int row) { m_pendingRow = std::clamp(row, 0, storedRowCount()); }

int RowMap::append(int recNo) {
    const bool pendingLast = hasPending() && m_pendingRow == storedRowCount();
    m_recNos.push_back(recNo);
    if (pendingLast) return m_pendingRow++;
    return rowCount() - 1;
}

int RowMap::remove(int recNo) {
    const int row = rowOf(recNo);
    if (row < 0 || recNo == 0) return -1;
    m_recNos.erase(std::lower_bound(m_recNos.begin(), m_recNos.end(), recNo));
    if (hasPending() && m_pendingRow > row) --m_pendingRow;
    return row;
}

void RowMap::renumber(int count) {
    m_recNos.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(m_recNos.begin(), m_recNos.end(), 1);
    if (m_pendingRow > storedRowCount()) m_pendingRow = storedRowCount();
}

}  // namespace grids
