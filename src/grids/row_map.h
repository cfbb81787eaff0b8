// The rows a DataGrid shows: the record number of each row the dataset browses, in order, plus
// at most one pending new row (not yet in the file, record number 0) somewhere among them.
// Kept up to date by small steps (a row appended, one removed, all renumbered after a pack), so
// that nothing the user does makes the grid read the whole table again.
#pragma once

#include <vector>

namespace grids {

class RowMap {
public:
    void reset(std::vector<int> recNos);
    void clear() { reset({}); }

    // Rows, the pending one included.
    int rowCount() const { return static_cast<int>(m_recNos.size()) + (hasPending() ? 1 : 0); }
    // Rows stored in the table, the pending one left out.
    int storedRowCount() const { return static_cast<int>(m_recNos.size()); }
    // The record number shown in a row; 0 for the pending row.
    int recNoAt(int row) const;
    // The row that shows a record number, or -1.
    int rowOf(int recNo) const;
    // The largest record number held, 0 when none.
    int lastRecNo() const { return m_recNos.empty() ? 0 : m_recNos.back(); }

    bool hasPending() const { return m_pendingRow >= 0; }
    int pendingRow() const { return m_pendingRow; }
    void insertPending(int row);
    void removePending() { m_pendingRow = -1; }

    // Adds a record number larger than every one held; a pending row at the end stays last.
    // Returns the row it went to.
    int append(int recNo);
    // Drops a record number; returns the row it had, or -1 when it was not held.
    int remove(int recNo);
    // After a pack the rows shown are the records 1 .. count.
    void renumber(int count);

private:
    std::vector<int> m_recNos;  // ascending
    int m_pendingRow = -1;
};

}  // namespace grids
