// How a grid reaches the rows of a dataset other than its current one: which rows browsing
// shows, and the field values of any of them, read without moving the current row, touching the
// row window or notifying anybody. The framework's DataSet has no such service; table objects do.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace dataset {
class DataSet;
}

namespace grids {

class RowReader {
public:
    virtual ~RowReader() = default;

    // The record numbers of the rows browsing shows, in browsing order (ascending).
    virtual std::vector<int> visibleRecNos() = 0;
    // A stretch of them: at most `limit` after the record `afterRecNo` (0: from the first), and
    // whether more may follow. A reader that cannot read them by stretches gives every row.
    struct Stretch {
        std::vector<int> recNos;
        bool more = false;
    };
    virtual Stretch visibleRecNosAfter(int afterRecNo, std::size_t limit) {
        (void)afterRecNo;
        (void)limit;
        return {visibleRecNos(), false};
    }
    // Runs read while field access means row recNo; false (read not run) when that row is not
    // shown (gone, marked deleted, filtered out).
    virtual bool readRow(int recNo, const std::function<void()>& read) = 0;
    // Whether the rows shown are exactly the live rows, so that after a pack they are numbered
    // 1 .. record count (no filter, deleted rows hidden).
    virtual bool showsEveryLiveRow() const = 0;
    // A pass over many rows (a paint, a search) may read them in blocks that serve that pass
    // alone; passes nest.
    virtual void beginPass() {}
    virtual void endPass() {}
};

// The reader for a dataset: a table object's own service, or null for datasets without one
// (a grid then shows their current row only).
std::unique_ptr<RowReader> rowReaderFor(dataset::DataSet& dataSet);

}  // namespace grids
