// Opening the list for a command.
#include "opened_list.h"

#include <exception>

#include "editor/list/list_opening.h"
#include "list_tool.h"

namespace listtool {

OpenedList::OpenedList(const std::string& chosenFile) {
    try {
        editor::openListFile(m_document, chosenFile);
        m_files = editor::openListFiles(m_document);
    } catch (const editor::ListOpenError& e) {
        throw ToolFailure(e.what(), kExitUnusable);
    } catch (const std::exception& e) {
        // The engine's messages do not say which file they are about.
        throw ToolFailure(chosenFile + ": " + e.what(), kExitUnusable);
    }
}

}  // namespace listtool
