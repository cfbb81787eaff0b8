// The header's count and totals, booked against the snapshots: a worker row's change added to
// the header as it was, the header put back as it was, and a deleted row taken off it. Each is
// one unit of work on the header: edit, assign, post; a failure cancels the header's edit and
// travels on.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "editor/list/record_snapshot.h"

namespace dataset {
class DataSet;
}

namespace editor {

// A header total and the worker amount it sums.
struct TotalPair {
    std::string_view headerField;
    std::string_view rowField;
};

inline constexpr TotalPair kDaysTotal{"DSK_TDD", "DSW_DD"};
inline constexpr std::array<TotalPair, 6> kAmountTotals{{
    {"DSK_TROOZ", "DSW_ROOZ"},
    {"DSK_TMAH", "DSW_MAH"},
    {"DSK_TMAZ", "DSW_MAZ"},
    {"DSK_TMASH", "DSW_MASH"},
    {"DSK_TTOTL", "DSW_TOTL"},
    {"DSK_TBIME", "DSW_BIME"},
}};
// The employer's and the unemployment share are percentages of each row's insurable total.
inline constexpr std::string_view kInsurableField = "DSW_MASH";
inline constexpr std::string_view kEmployerShareTotal = "DSK_TKOSO";
inline constexpr std::string_view kUnemploymentTotal = "DSK_BIC";
inline constexpr std::string_view kRateField = "DSK_RATE";
inline constexpr std::string_view kRowCountField = "DSK_NUM";
// Totals of today's lists, kept where the header has them: the daily seniority base times the
// days (DSK_INC), the marriage allowance (DSK_SPOUSE), and the employer's share once more, beside
// each row's own (DSK_TBIM20 and DSW_BIME20).
inline constexpr std::string_view kSeniorityTotal = "DSK_INC";
inline constexpr std::string_view kSeniorityField = "DSW_INC";
inline constexpr TotalPair kAllowanceTotal{"DSK_SPOUSE", "DSW_SPOUSE"};
inline constexpr std::string_view kEmployerShareRowTotal = "DSK_TBIM20";
inline constexpr std::string_view kEmployerShareField = "DSW_BIME20";
// The snapshot line with the row's non-insurable part, DSW_TOTL − DSW_MASH.
inline constexpr std::string_view kNonInsurableLine = "DSW_NON_MASH";

// Edit, change, post as one unit of work on the header; a failure cancels the header's edit and
// travels on.
void changeHeader(dataset::DataSet& header, const std::function<void()>& change);

// header := snapshot header + (row now − row in the snapshot), and posted. DSK_NUM is left alone.
void bookRowChange(dataset::DataSet& header, const dataset::DataSet& row, const RecordSnapshot& headerSnapshot,
                   const RecordSnapshot& rowSnapshot);

// The row count and the totals put back from the header snapshot, and posted.
void restoreHeaderTotals(dataset::DataSet& header, const RecordSnapshot& headerSnapshot);

// header := snapshot header − the row as snapshotted, one row fewer, and posted.
void bookRowRemoval(dataset::DataSet& header, const RecordSnapshot& headerSnapshot, const RecordSnapshot& rowSnapshot);

}  // namespace editor
