// The recount: the header's count and totals made what the worker rows add up to, for a header
// that no longer matches its rows (written by another program, or mended by hand). It counts in
// one pass over the worker file and writes the header as every header write goes: the header's
// record lock taken, the values posted, the lock let go; a failure cancels the header's edit. A
// total the rows may rightly exceed (the unemployment share of exempt workers) is left alone.
#pragma once

#include <stdexcept>
#include <vector>

#include "editor/list/list_check.h"
#include "editor/list/list_sums.h"

namespace dataset {
class DataSet;
}

namespace editor {

// Another program holds the header: nothing was written.
class RecountRefused : public std::runtime_error {
public:
    RecountRefused();
};

inline constexpr std::string_view kRecountRefusedMessage =
    "برنامه ديگري سرليست را در دست دارد؛ جمع ها دوباره شمرده نشد";

// The header's totals that differ from what the worker rows add up to.
std::vector<CountedTotal> recountDifferences(const ListFiles& files, ListLayout layout);

// Writes the counted totals into the header row (those of its fields the header table has).
// Raises RecountRefused while another program holds the header's lock, and the dataset's errors
// for a value the header cannot store.
void writeRecountedTotals(dataset::DataSet& header, const std::vector<CountedTotal>& totals);

}  // namespace editor
