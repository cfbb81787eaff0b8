// import: the rows of a CSV file added to the list as workers, each through the row rules as if
// typed; a refused row is named on standard error (FILE:LINE: COLUMN: MESSAGE) and left out.
#include <cstdio>
#include <filesystem>

#include "editor/list/list_import.h"
#include "list_tool.h"
#include "opened_list.h"

namespace listtool {

int runImport(const Invocation& invocation) {
    const std::string& rows = invocation.operands[1];
    OpenedList list(invocation.list);
    editor::ImportOutcome outcome;
    try {
        outcome = editor::importWorkersFromFile(list.document(), rows);
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitUnusable);
    }
    const std::string name = std::filesystem::path(rows).filename().string();
    for (const editor::RefusedRow& refused : outcome.refused) {
        std::string line = name + ":" + std::to_string(refused.line) + ": ";
        if (!refused.column.empty()) line += refused.column + ": ";
        std::fprintf(stderr, "%s%s\n", line.c_str(), refused.message.c_str());
    }
    writeOutput(std::to_string(outcome.taken) + " workers added, " + std::to_string(outcome.refused.size()) +
                " rows refused\n");
    flushOutput();
    return outcome.refused.empty() ? kExitOk : kExitFound;
}

}  // namespace listtool
