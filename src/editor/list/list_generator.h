// Generates consistent sample lists: a workshop's header and its workers with realistic Persian
// names, places and occupations (stored in Iran System), valid national codes and dates, and
// amounts whose header totals are exactly the sums the bookkeeping keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/list/list_layout.h"
#include "editor/list/list_writer.h"

namespace editor {

struct SampleListOptions {
    ListLayout layout = ListLayout::Layout1;
    // Today's lists are layout 1 with more columns (see ListColumns); their rows then carry the
    // seniority base, the marriage allowance and the employer's share, their years two digits.
    ListColumns columns = ListColumns::Declared;
    int workers = 10;
    std::uint64_t seed = 1;
    int year = 1403;  // Persian calendar
    int month = 7;
    // DSK_RATE; 30 keeps the unemployment share DSK_BIC.
    int rate = 30;
};

struct ListContents {
    FieldValues header;
    std::vector<FieldValues> workers;
};

ListContents generateSampleList(const SampleListOptions& options);

// The header's count and totals over rows added one at a time: DSK_NUM and every total the sums
// over the rows, with the shares rounded per row; DSK_BIC only when DSK_RATE is 30, else 0;
// DSK_INC the sum of each row's daily seniority base times its days.
class HeaderSums {
public:
    explicit HeaderSums(const FieldValues& header);
    void add(const FieldValues& worker);
    void setInto(FieldValues& header) const;

private:
    bool m_unemployment;
    std::int64_t m_rows = 0;
    std::vector<std::int64_t> m_sums;  // one a header total, in the order of headerTotals()
};

// Sets the header's count and totals to those of the list's rows (see HeaderSums).
void setHeaderTotals(ListContents& list);

// Generates a list and writes it to folder as shape says (the layout of the options wins), each
// worker written as it is drawn: the memory taken does not grow with the list.
void writeSampleList(const std::string& folder, const SampleListOptions& options, ListFileShape shape = {});

}  // namespace editor
