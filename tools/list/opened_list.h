// The list a command works on, opened as the editor opens it; a list that does not open ends the
// command with exit code 2.
#pragma once

#include <string>

#include "editor/list/list_check.h"
#include "editor/list/list_document.h"

namespace listtool {

class OpenedList {
public:
    explicit OpenedList(const std::string& chosenFile);
    editor::ListDocument& document() { return m_document; }
    const editor::ListFiles& files() const { return m_files; }
    editor::ListLayout layout() const { return *m_document.layout(); }

private:
    editor::ListDocument m_document;
    editor::ListFiles m_files;
};

}  // namespace listtool
