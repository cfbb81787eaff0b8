// Opening a table file for one command, and the code page its character fields are read in.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/paged_file.h"

#include <memory>
#include <string>

namespace dbftool {

// The table opened in mode (the read/write window switched on when the mode is exclusive).
// Raises the engine's errors, and DbfError with the engine's reason for an open that could not
// complete (a header that gives no header or record size).
std::unique_ptr<dbf::DbfFile> openTable(const std::string& path, dbf::PagedFileMode mode);

// The code page the table's character fields are in, as the program's table object uses it:
// a table whose language-driver byte is 0 is read in the process's default code page for new
// tables, others in the code page their header names. 0 means the ANSI code page.
int codePageInUse(const dbf::DbfFile& file);

}  // namespace dbftool
