// The columns of the worker grid and the rows of the header grid, built from the list layouts'
// placement tables: field, width, frozen and read-only cells, right-justified labels.
#pragma once

#include "grids/field_column.h"

#include <QFont>

#include <utility>
#include <vector>

namespace dataset {
class DataSet;
}

namespace editor {

// Columns of sdbgW from the first (next to the row indicator) to the last; titles are left empty
// so that each shows its field's display label (which differs between the layouts for DSW_TOTL).
// The designed widths fit the digits of the design's font; font is what the grid draws with.
std::vector<grids::FieldColumn> workerGridColumns(const QFont& font);

// A designed column width for the font given: the design measured its columns in Tahoma at 11
// pixels, whose digits are 6 pixels wide; fonts with wider digits (DejaVu Sans where Tahoma is
// not installed) get proportionally wider columns, so that a national code or a date still fits.
int fittedColumnWidth(int designedWidth, const QFont& font);

// The digits each worker column of numbers, dates and codes must show whole in the open worker
// table: a number column's width in the file (so a wider column of another program's layout
// gets a wider grid column), a text column's size; Persian text columns are left out.
std::vector<std::pair<QString, int>> workerValueDigits(const dataset::DataSet& workers);

// Rows of sdbgK from top to bottom, labels from the fields' display labels.
std::vector<grids::FieldColumn> headerGridRows();

// Right-justified text: at the right edge of its cell also in a right-to-left window.
inline constexpr Qt::Alignment kRightJustified = Qt::AlignRight | Qt::AlignAbsolute;

// What the date columns' editors take: a date typed whole ("1399/01/15"), which the date fields'
// input hook turns into the eight stored digits (the fields themselves are eight wide).
inline constexpr int kTypedDateLength = 10;

// A date as a date column shows it, "1403/08/27" for the stored "14030827"; any other text (a
// date being typed, a blank, a damaged value) as it is. Only the cell shows it so: editing,
// copying and searching see the stored digits.
QString shownDate(const QString& stored);

}  // namespace editor
