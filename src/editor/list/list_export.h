// A list handed on as a spreadsheet: CSV (UTF-8 with a byte-order mark, a line of Persian column
// titles, then one line a worker, one column per grid field) and XLSX (a right-to-left sheet of
// the workers with numbers as numbers and a totals line, the header's fields on a second sheet).
// Both read the list through ListSheet, one row at a time, and write as they read.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/list/list_check.h"
#include "editor/list/list_layout.h"

namespace editor {

// The file could not be written, or is of a kind the export does not know; the message names it.
class ListExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ExportFormat { Csv, Xlsx };

// The format a file name asks for by its extension (.csv or .xlsx, letter case ignored); raises
// ListExportError for any other.
ExportFormat exportFormatOf(std::string_view path);

// Writes the list to path (replacing a file there) in the given format, or in the one its
// extension names. Raises ListExportError when the file cannot be written, and the engine's
// errors for a list it cannot read.
void exportListCsv(const ListFiles& files, ListLayout layout, const std::string& path);
void exportListXlsx(const ListFiles& files, ListLayout layout, const std::string& path);
void exportList(const ListFiles& files, ListLayout layout, const std::string& path);

// The titles of the sheets and of the totals line.
inline constexpr std::string_view kWorkersSheetTitle = "كاركنان";
inline constexpr std::string_view kHeaderSheetTitle = "سرليست";
inline constexpr std::string_view kTotalsTitle = "جمع";

}  // namespace editor
