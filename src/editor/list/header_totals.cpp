// Booking worker-row changes into the header row.
#include "editor/list/header_totals.h"

#include <cstdint>

#include "dataset/data_set.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_tables.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

// The header's unemployment total follows the rows only while DSK_RATE is 30.
bool keepsUnemploymentTotal(const dataset::DataSet& header) {
    // A header without the rate field answers false. Totals marked mayLeaveRowsOut are then
    // neither recomputed nor taken off by the callers below.
    const dataset::Field* rate = header.findField(kRateField);
    return rate != nullptr && amountOf(*rate) == kRateWithUnemployment;
}

RowAmount snapshotAmount(const RecordSnapshot& rowSnapshot) {
    // The lambda holds the snapshot by reference, so the RowAmount it returns must not outlive
    // rowSnapshot. Each caller here uses it within the same statement.
    return [&rowSnapshot](std::string_view field) { return rowSnapshot.int64(field); };
}

}  // namespace

void changeHeader(dataset::DataSet& header, const std::function<void()>& change) {
    try {
        header.edit();
        change();
        header.post();
    } catch (...) {
        try {
            header.cancel();
        } catch (...) {
            // The failure that stopped the change is the one to report.
        }
        // This rethrows the exception caught above, not one from cancel, so callers see the
        // original type and message.
        throw;
    }
}

std::int64_t rowContribution(const HeaderTotal& total, const RowAmount& amount) {
    switch (total.kind) {
        case TotalOf::RowCount: return 1;
        case TotalOf::Sum: return amount(total.rowField);
        // checkedMul throws ArithmeticOverflow instead of wrapping, so a product too large for 64
        // bits refuses the whole change.
        case TotalOf::SumOfProducts: return checkedMul(amount(total.rowField), amount(total.factorField));
        // Example: an amount of 25 at 2 percent is 50 / 100 = 0.5, which rounds to 0 (even). An
        // amount of 75 is 1.5, which rounds to 2.
        case TotalOf::SumOfShares: return roundedRatio(amount(total.rowField), total.percent, 100);
    }
    // This line is reached only for a kind value outside the enumerators handled above.
    return 0;
}

void HeaderChange::checkFits() const {
    for (const Value& v : m_values) {
        // It stops at the first value that does not fit, before anything has been written to the
        // header.
        if (!fitsColumn(*v.field, v.value))
            throw RowRuleError(valueDoesNotFit(v.field->displayLabel(), v.value, columnWidth(*v.field)));
    }
}

void HeaderChange::apply(dataset::DataSet& header) const {
    // Only values that change are written: a total left blank stays blank while it stays 0.
    std::vector<const Value*> changed;
    for (const Value& v : m_values) {
        // The comparison is with the field's current value, not with the snapshot.
        if (amountOf(*v.field) != v.value) changed.push_back(&v);
    }
    // When no total changes but the header has unwritten modifications, the unit of work still
    // runs, so that those modifications are posted.
    if (changed.empty() && !header.modified()) return;
    changeHeader(header, [&] {
        for (const Value* v : changed) v->field->setAsLargeInt(v->value);
    });
}

HeaderChange rowChangeTotals(const dataset::DataSet& header, const RowAmount& now, const RecordSnapshot& headerSnapshot,
                             const RecordSnapshot& rowSnapshot, bool newRow) {
    HeaderChange change;
    const bool unemployment = keepsUnemploymentTotal(header);
    for (const HeaderTotal& total : headerTotals()) {
        dataset::Field* field = header.findField(total.headerField);
        if (field == nullptr) continue;
        // Each total starts from the snapshot's value, not the header's current one. Booking the
        // same row again with the same values therefore gives the same result instead of adding
        // the difference twice.
        const std::int64_t stored = headerSnapshot.int64(total.headerField);
        if (total.kind == TotalOf::RowCount) {
            // The count is the snapshot's count plus 1 for a new row, and unchanged for an edited
            // one: 12 stays 12, or becomes 13.
            change.set(*field, checkedAdd(stored, newRow ? 1 : 0));
        } else if (!total.mayLeaveRowsOut || unemployment) {
            const std::int64_t before = rowContribution(total, snapshotAmount(rowSnapshot));
            // The addition comes before the subtraction. Example: a snapshot total of 1,000 with
            // the row at 300 before and 450 now gives 1,000 + 450 − 300 = 1,150.
            change.set(*field, checkedSub(checkedAdd(stored, rowContribution(total, now)), before));
        }
    }
    return change;
}

void bookRowChange(dataset::DataSet& header, const dataset::DataSet& row, const RecordSnapshot& headerSnapshot,
                   const RecordSnapshot& rowSnapshot, bool newRow) {
    const RowAmount now = [&row](std::string_view name) {
        const dataset::Field* field = row.findField(name);
        return field != nullptr ? amountOf(*field) : 0;
    };
    const HeaderChange change = rowChangeTotals(header, now, headerSnapshot, rowSnapshot, newRow);
    // Every value is checked before apply edits the header, so one total too wide for its column
    // leaves all of them unwritten.
    change.checkFits();
    change.apply(header);
}

void restoreHeaderTotals(dataset::DataSet& header, const RecordSnapshot& headerSnapshot) {
    HeaderChange change;
    // Every total present in the header is set here, including the mayLeaveRowsOut ones and the
    // row count, whatever the rate. No checkFits is run.
    for (const HeaderTotal& total : headerTotals()) {
        if (dataset::Field* field = header.findField(total.headerField))
            change.set(*field, headerSnapshot.int64(total.headerField));
    }
    change.apply(header);
}

void bookRowRemoval(dataset::DataSet& header, const RecordSnapshot& headerSnapshot, const RecordSnapshot& rowSnapshot) {
    HeaderChange change;
    const bool unemployment = keepsUnemploymentTotal(header);
    for (const HeaderTotal& total : headerTotals()) {
        dataset::Field* field = header.findField(total.headerField);
        if (field == nullptr || (total.mayLeaveRowsOut && !unemployment)) continue;
        const std::int64_t stored = headerSnapshot.int64(total.headerField);
        // For the row count, rowContribution gives 1, so 12 becomes 11. The other totals lose what
        // the row held in its snapshot.
        change.set(*field, checkedSub(stored, rowContribution(total, snapshotAmount(rowSnapshot))));
    }
    change.checkFits();
    change.apply(header);
}

}  // namespace editor
