// Opening a list from either of its files without a window, as the command-line tool does: the
// partner found, the layout chosen and both tables opened by the list document, exactly as the
// window opens them, so that a list the tool takes is a list the editor takes.
#pragma once

#include <stdexcept>
#include <string>

#include "editor/list/list_check.h"
#include "editor/list/list_document.h"

namespace editor {

// The chosen file or its partner is missing; the message says which, in the user's words.
class ListOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message for a chosen file that is not there, completed by its name.
inline constexpr std::string_view kChosenFileMissingMessage = "فايل وجود ندارد: ";

// Pairs chosenFile with its partner and opens both in the document. Raises ListOpenError for a
// missing file, and the dataset's errors for a table that does not open as its layout says.
void openListFile(ListDocument& document, const std::string& chosenFile);

// The full paths of the two tables the document has open.
ListFiles openListFiles(const ListDocument& document);

}  // namespace editor
