// next-month: next month's list from LIST into FOLDER (made when missing): the files written are
// named on standard output, followed by what the clerk is told in the editor (how many workers
// came over, which figures to look at).
#include "editor/list/next_month_list.h"
#include "list_tool.h"
#include "opened_list.h"

namespace listtool {

int runNextMonth(const Invocation& invocation) {
    OpenedList source(invocation.operands.at(0));
    editor::NextMonthList made;
    try {
        made = editor::writeNextMonthList(source.files(), invocation.operands.at(1));
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitFound);
    }
    writeOutput(made.files.headerPath + "\n" + made.files.workerPath + "\n" + editor::nextMonthNote(made) + "\n");
    flushOutput();
    return kExitOk;
}

}  // namespace listtool
