// The rows a DataGrid shows: the record number of each row the dataset browses, in order, plus
// at most one pending new row (not yet in the file, record number 0) somewhere among them, and
// the new rows saved where they were typed (records the file appended, shown at the row the user
// put them until the rows are read again). Kept up to date by small steps (a row appended, one
// removed, all renumbered after a pack), so that nothing the user does makes the grid read the
// whole table again.
#pragma once

#include <span>
#include <vector>

namespace grids {

class RowMap {
public:
    void reset(std::vector<int> recNos);
    void clear() { reset({}); }

    // Rows, the pending one included.
    int rowCount() const { return static_cast<int>(m_recNos.size() + m_placed.size()) + (hasPending() ? 1 : 0); }
    // Rows stored in the table, the pending one left out.
    int storedRowCount() const { return static_cast<int>(m_recNos.size() + m_placed.size()); }
    // The record number shown in a row; 0 for the pending row, -1 for no row.
    int recNoAt(int row) const;
    // The row that shows a record number, or -1.
    int rowOf(int recNo) const;
    // The largest record number held, 0 when none.
    int lastRecNo() const;

    bool hasPending() const { return m_pendingRow >= 0; }
    int pendingRow() const { return m_pendingRow; }
    void insertPending(int row);
    void removePending();
    // The pending row was saved as this record: it stays in its row. Returns the row.
    int placePending(int recNo);

    // Adds a record number larger than every one held; a pending row at the end stays last.
    // Returns the row it went to.
    int append(int recNo);
    // The same for ascending record numbers, each larger than every one held; returns the row
    // the first went to.
    int append(std::span<const int> recNos);
    // The row the next record appended goes to.
    int appendPlace() const { return hasPending() && m_pendingRow == storedRowCount() ? m_pendingRow : rowCount(); }
    // Drops a record number; returns the row it had, or -1 when it was not held.
    int remove(int recNo);
    // After a pack the records held are the table's records 1 .. count, numbered again in the
    // order they lie in the file; every row keeps its place.
    void renumber(int count);

private:
    struct Placed {
        int row;
        int recNo;
    };
    // The rows before `row` that are not among the ascending records.
    int specialsBefore(int row) const;
    // Moves placed rows at or after `row` by `by`.
    void shiftPlaced(int row, int by);

    std::vector<int> m_recNos;    // ascending, the records in their browsing place
    std::vector<Placed> m_placed;  // by row, the saved new rows shown where they were typed
    int m_pendingRow = -1;
};

}  // namespace grids
