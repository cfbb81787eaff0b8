// The header's count and totals, booked against the snapshots: a worker row's change added to
// the header as it was, the header put back as it was, and a deleted row taken off it. Each is
// one unit of work on the header: edit, assign, post; a failure cancels the header's edit and
// travels on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/list/list_sums.h"
#include "editor/list/record_snapshot.h"

namespace dataset {
class DataSet;
class Field;
}  // namespace dataset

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

// A worker row's amounts by field name, 0 for a field without a value or missing from the row.
using RowAmount = std::function<std::int64_t(std::string_view field)>;

// What one worker row adds to a total of the header (its count apart).
std::int64_t rowContribution(const HeaderTotal& total, const RowAmount& amount);

// New values for the header's count and totals, worked out before the header is touched, so that
// one that cannot be stored refuses the change as a whole.
class HeaderChange {
public:
    void set(dataset::Field& field, std::int64_t value) { m_values.push_back({&field, value}); }
    // Fails with the clerk's message naming the first total that its column cannot hold.
    void checkFits() const;
    // Writes the values as one unit of work on the header, and nothing at all when the header
    // already holds every one of them and has nothing else waiting to be written: a change that
    // changes no total leaves the header file as it was, its date stamp too.
    void apply(dataset::DataSet& header) const;

private:
    struct Value {
        dataset::Field* field;
        std::int64_t value;
    };
    std::vector<Value> m_values;
};

// header := snapshot header + (row now − row in the snapshot) for every total the header has; the
// row count is the snapshot's, one more for a new row.
HeaderChange rowChangeTotals(const dataset::DataSet& header, const RowAmount& now, const RecordSnapshot& headerSnapshot,
                             const RecordSnapshot& rowSnapshot, bool newRow);

// header := snapshot header + (row now − row in the snapshot), checked and posted.
void bookRowChange(dataset::DataSet& header, const dataset::DataSet& row, const RecordSnapshot& headerSnapshot,
                   const RecordSnapshot& rowSnapshot, bool newRow);

// The row count and the totals put back from the header snapshot, and posted.
void restoreHeaderTotals(dataset::DataSet& header, const RecordSnapshot& headerSnapshot);

// header := snapshot header − the row as snapshotted, one row fewer, and posted.
void bookRowRemoval(dataset::DataSet& header, const RecordSnapshot& headerSnapshot, const RecordSnapshot& rowSnapshot);

}  // namespace editor
