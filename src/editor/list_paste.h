// Workers pasted into the worker grid below its last row: lines copied from a spreadsheet become
// new workers, each typed through the row rules (see list_import.h), their cells taken in the
// grid's column order from the column the paste lands in, or by name when the first line holds
// the grid's titles. The rows refused are listed for the clerk (line, column, message) and left
// out; the others are saved and the header follows them.
#pragma once

#include <QString>

namespace grids {
class DataGrid;
}

namespace editor {

class ListDocument;

// Whether a paste of this text at the grid's current cell adds workers: the text holds more than
// one cell, and the current row is a new row not yet saved (below the last one), or the list has
// no worker at all. Any other paste is the grid's own, cell by cell, over the rows there.
bool pasteAddsWorkers(const ListDocument& document, const grids::DataGrid& grid, const QString& text);

// Adds the text's lines as workers (the new row, not yet saved, making way for them) and shows
// the refused rows in a box.
void pasteWorkers(ListDocument& document, grids::DataGrid& grid, const QString& text);

// The box's words for what was taken and what was refused.
inline constexpr const char* kPastedWorkers = "%1 كارگر افزوده شد.";
inline constexpr const char* kPasteRefusedRows = "اين سطرها پذيرفته نشد:";
inline constexpr const char* kPasteRefusedLine = "سطر %1، %2: %3";
inline constexpr const char* kPasteRefusedLineNoColumn = "سطر %1: %2";

}  // namespace editor
