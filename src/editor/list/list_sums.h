// What each count and total of the header adds up over the worker rows, as one table, and the
// counting of it in one pass: the check compares the header with these counts, and the recount
// writes them. The totals the bookkeeping keeps come from its own pairs (header_totals.h), so
// the two never disagree on what a total means; the totals of today's lists are counted when
// both the header and the worker file have their columns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/list/list_layout.h"

namespace editor {

class ListTableReader;

enum class TotalOf {
    RowCount,       // the number of worker rows
    Sum,            // Σ rowField
    SumOfProducts,  // Σ rowField × factorField
    SumOfShares,    // Σ round(rowField × percent / 100), each row rounded, halves to even
};

struct HeaderTotal {
    std::string_view headerField;
    TotalOf kind = TotalOf::Sum;
    std::string_view rowField;
    std::string_view factorField;
    int percent = 0;
    // The header may rightly hold less than the rows add up to (workers exempt from it), so a
    // difference is for the clerk to judge and the recount leaves the total alone; it is kept
    // only while DSK_RATE is 30.
    bool mayLeaveRowsOut = false;
};

// Every count and total of the header, in the order the header shows them.
std::span<const HeaderTotal> headerTotals();

// A whole list's total: 128 bits, so that no list, however damaged, makes a sum wrap around.
using ListSum = __int128;

// round(amount × percent / 100), each row's share as the insurer rounds it (halves to even).
ListSum listShare(std::int64_t amount, int percent);

std::string listSumText(ListSum value);

// A header total as counted from the rows, beside what the header holds.
struct CountedTotal {
    const HeaderTotal* total = nullptr;
    ListSum counted = 0;
    std::int64_t stored = 0;  // an empty header value reads as 0

    bool differs() const { return counted != stored; }
};

// Counts the header's totals over the rows of a worker file, one row at a time.
class TotalsCounter {
public:
    // belongs says whether a field belongs to the list (its layout has it and the file holds
    // it); a total whose header or row fields do not belong is not counted.
    using BelongsToList = std::function<bool(std::string_view field, ListTable table)>;
    TotalsCounter(const ListTableReader& header, const ListTableReader& workers, const BelongsToList& belongs);

    // Adds the worker row the reader read last.
    void addRow(const ListTableReader& workers);
    // The counts beside the header row the header reader read last.
    std::vector<CountedTotal> result(const ListTableReader& header) const;

private:
    struct Counting {
        const HeaderTotal* total;
        int headerColumn;
        int rowColumn;
        int factorColumn;
        ListSum sum;
    };
    std::vector<Counting> m_totals;
};

}  // namespace editor
