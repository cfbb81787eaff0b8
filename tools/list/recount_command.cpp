// recount: the header's count and totals made what the rows add up to; each total it changes is
// named with its old and new figure.
#include "editor/list/list_recount.h"
#include "list_tool.h"
#include "opened_list.h"

namespace listtool {

int runRecount(const Invocation& invocation) {
    OpenedList list(invocation.list);
    std::vector<editor::CountedTotal> differences;
    try {
        differences = editor::recountDifferences(list.files(), list.layout());
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitUnusable);
    }
    if (!differences.empty()) {
        try {
            editor::writeRecountedTotals(*list.document().headerTable(), differences);
        } catch (const std::exception& e) {
            throw ToolFailure(e.what(), kExitFound);
        }
    }
    for (const editor::CountedTotal& total : differences) {
        writeOutput(std::string(total.total->headerField) + ": " + std::to_string(total.stored) + " -> " +
                    editor::listSumText(total.counted) + "\n");
    }
    flushOutput();
    return kExitOk;
}

}  // namespace listtool
