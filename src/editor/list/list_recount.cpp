// Counting the header's totals afresh and writing them.
#include "editor/list/list_recount.h"

#include <limits>
#include <string>

#include "dataset/data_set.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_table_reader.h"

namespace editor {

// The message carried by what() is the text of kRecountRefusedMessage.
RecountRefused::RecountRefused() : std::runtime_error(std::string(kRecountRefusedMessage)) {}

std::vector<CountedTotal> recountDifferences(const ListFiles& files, ListLayout layout) {
    ListTableReader header(files.headerPath);
    ListTableReader workers(files.workerPath);
    bool haveHeaderRow = false;
    // The header row is the first record whose read succeeds. If no record reads, there is nothing
    // to compare against, and the result is an empty list rather than an error.
    for (int recNo = 1; recNo <= header.recordCount() && !haveHeaderRow; ++recNo) haveHeaderRow = header.read(recNo);
    if (!haveHeaderRow) return {};
    // The counter includes a field in a table only where layoutHasField says the chosen layout has
    // it.
    TotalsCounter counter(header, workers, [layout](std::string_view field, ListTable table) {
        return layoutHasField(layout, table, field);
    });
    for (int recNo = 1; recNo <= workers.recordCount(); ++recNo) {
        if (workers.read(recNo)) counter.addRow(workers);
    }
    std::vector<CountedTotal> differences;
    for (const CountedTotal& total : counter.result(header)) {
        // Only differing totals are kept, so an empty result means the header already matches its
        // rows.
        if (total.differs() && !total.total->mayLeaveRowsOut) differences.push_back(total);
    }
    return differences;
}

void writeRecountedTotals(dataset::DataSet& header, const std::vector<CountedTotal>& totals) {
    try {
        changeHeader(header, [&] {
            for (const CountedTotal& total : totals) {
                // A total whose header field this table lacks is passed over without a word.
                dataset::Field* field = header.findField(total.total->headerField);
                if (field == nullptr) continue;
                // The range test comes before the cast, so narrowing never alters a value: a count
                // above the int64 maximum raises ArithmeticOverflow, and throwing out of the
                // lambda abandons the totals still unwritten.
                if (total.counted > std::numeric_limits<std::int64_t>::max() ||
                    total.counted < std::numeric_limits<std::int64_t>::min())
                    throw ArithmeticOverflow();
                field->setAsLargeInt(static_cast<std::int64_t>(total.counted));
            }
        });
    } catch (const dbf::DbfError& error) {
        // Only the locked-record error, matched by its message text, becomes RecountRefused; every
        // other DbfError is rethrown unchanged.
        if (std::string_view(error.what()) == dbf::messages::kRecordLocked) throw RecountRefused();
        throw;
    }
}

}  // namespace editor
