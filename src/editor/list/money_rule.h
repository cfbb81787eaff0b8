// The money rule: a change of a worker's days, daily wage, seniority base, benefits, marriage
// allowance, insured share or total derives the row's other amounts and books the row's difference
// into the header. Every amount, of the row and of the header, is worked out and checked against
// its column before anything is written, so a change that cannot be stored is refused whole.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/list/record_snapshot.h"

namespace dataset {
class DataSet;
class Field;
}  // namespace dataset

namespace editor {

// What the money rule reads besides the row.
struct MoneyRuleContext {
    dataset::DataSet& header;
    const RecordSnapshot& headerSnapshot;
    const RecordSnapshot& rowSnapshot;
    bool currentRecordIsNew;
    // The row's non-insurable part, DSW_TOTL − DSW_MASH: as it stood when the row started
    // changing, or as the clerk set it since by typing the total.
    std::int64_t& nonInsurable;
};

// Days a month of the row's list has, from its own DSW_MM and DSW_YY (read as the list means it).
int rowMonthLength(const dataset::DataSet& row);

// Runs the money rule for the field just given a new value. DSW_DD is clamped to the month. On a
// new row the daily wage leads; on an existing one the insured share does, and the daily wage is
// what remains of it after the seniority base. A change of the seniority base keeps the daily
// wage and recomputes the pay and the share on any row; the allowance is booked and nothing else;
// a typed total becomes the row's non-insurable part and may not fall below the insurable total.
// Fails with the clerk's message, before anything is written, for an amount its column cannot
// hold; the caller takes the field's own assignment back.
void applyMoneyRule(const dataset::Field& field, dataset::DataSet& row, MoneyRuleContext& context);

}  // namespace editor
