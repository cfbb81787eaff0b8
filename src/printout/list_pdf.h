// The printed form as a PDF file, through Qt's PDF writer (a Qt application object must exist;
// the offscreen platform is enough).
#pragma once

#include <string>

#include "editor/list/list_check.h"
#include "editor/list/list_layout.h"

namespace printout {

// Writes the form to path, replacing a file there; the number of pages. A file that cannot be
// written raises PrintoutError naming it, and nothing of it is left behind.
int writeListPdf(const editor::ListFiles& files, editor::ListLayout layout, const std::string& path);

}  // namespace printout
