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

// Sets DSK_NUM and every total of the header to the sums over the rows, with the shares rounded
// per row; DSK_BIC only when DSK_RATE is 30, else 0; DSK_INC the sum of each row's daily
// seniority base times its days.
void setHeaderTotals(ListContents& list);

// Generates a list and writes it to folder as shape says (the layout of the options wins).
void writeSampleList(const std::string& folder, const SampleListOptions& options, ListFileShape shape = {});

}  // namespace editor
