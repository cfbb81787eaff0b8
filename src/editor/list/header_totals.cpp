// Booking worker-row changes into the header row.
#include "editor/list/header_totals.h"

#include <cstdint>

#include "dataset/data_set.h"
#include "editor/list/list_arithmetic.h"

namespace editor {

namespace {

// What a worker row contributes to the header.
struct RowAmounts {
    std::int32_t days = 0;
    std::array<std::int64_t, kAmountTotals.size()> amounts{};
    std::int64_t insurable = 0;
};

RowAmounts currentAmounts(const dataset::DataSet& row) {
    RowAmounts result;
    result.days = row.fieldByName(kDaysTotal.rowField).asInteger();
    for (std::size_t i = 0; i < kAmountTotals.size(); ++i)
        result.amounts[i] = row.fieldByName(kAmountTotals[i].rowField).asLargeInt();
    result.insurable = row.fieldByName(kInsurableField).asLargeInt();
    return result;
}

RowAmounts snapshotAmounts(const RecordSnapshot& rowSnapshot) {
    RowAmounts result;
    result.days = rowSnapshot.int32(kDaysTotal.rowField);
    for (std::size_t i = 0; i < kAmountTotals.size(); ++i) result.amounts[i] = rowSnapshot.int64(kAmountTotals[i].rowField);
    result.insurable = rowSnapshot.int64(kInsurableField);
    return result;
}

void setLarge(dataset::DataSet& header, std::string_view name, std::int64_t value) {
    header.fieldByName(name).setAsLargeInt(value);
}

// Every total := its snapshot value + (now − before), with the shares recomputed per row.
void bookDifference(dataset::DataSet& header, const RecordSnapshot& headerSnapshot, const RowAmounts& now,
                    const RowAmounts& before) {
    header.fieldByName(kDaysTotal.headerField)
        .setAsInteger(checkedSub32(checkedAdd32(headerSnapshot.int32(kDaysTotal.headerField), now.days), before.days));
    for (std::size_t i = 0; i < kAmountTotals.size(); ++i) {
        const std::string_view total = kAmountTotals[i].headerField;
        setLarge(header, total, checkedSub(checkedAdd(headerSnapshot.int64(total), now.amounts[i]), before.amounts[i]));
    }
    const auto share = [](std::int64_t insurable, int percent) { return roundedRatio(insurable, percent, 100); };
    setLarge(header, kEmployerShareTotal,
             checkedSub(checkedAdd(headerSnapshot.int64(kEmployerShareTotal), share(now.insurable, kEmployerSharePercent)),
                        share(before.insurable, kEmployerSharePercent)));
    if (header.fieldByName(kRateField).asLargeInt() == kRateWithUnemployment) {
        setLarge(header, kUnemploymentTotal,
                 checkedSub(checkedAdd(headerSnapshot.int64(kUnemploymentTotal), share(now.insurable, kUnemploymentPercent)),
                            share(before.insurable, kUnemploymentPercent)));
    }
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
        throw;
    }
}

void bookRowChange(dataset::DataSet& header, const dataset::DataSet& row, const RecordSnapshot& headerSnapshot,
                   const RecordSnapshot& rowSnapshot) {
    changeHeader(header, [&] { bookDifference(header, headerSnapshot, currentAmounts(row), snapshotAmounts(rowSnapshot)); });
}

void restoreHeaderTotals(dataset::DataSet& header, const RecordSnapshot& headerSnapshot) {
    changeHeader(header, [&] {
        header.fieldByName(kRowCountField).setAsInteger(headerSnapshot.int32(kRowCountField));
        header.fieldByName(kDaysTotal.headerField).setAsInteger(headerSnapshot.int32(kDaysTotal.headerField));
        for (const TotalPair& pair : kAmountTotals) setLarge(header, pair.headerField, headerSnapshot.int64(pair.headerField));
        setLarge(header, kEmployerShareTotal, headerSnapshot.int64(kEmployerShareTotal));
        setLarge(header, kUnemploymentTotal, headerSnapshot.int64(kUnemploymentTotal));
    });
}

void bookRowRemoval(dataset::DataSet& header, const RecordSnapshot& headerSnapshot, const RecordSnapshot& rowSnapshot) {
    changeHeader(header, [&] {
        header.fieldByName(kRowCountField).setAsInteger(checkedSub32(headerSnapshot.int32(kRowCountField), 1));
        bookDifference(header, headerSnapshot, RowAmounts{}, snapshotAmounts(rowSnapshot));
    });
}

}  // namespace editor
