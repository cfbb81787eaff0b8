// The columns of the worker grid and the rows of the header grid, built from the list layouts'
// placement tables: field, width, frozen and read-only cells, right-justified labels.
#pragma once

#include "grids/field_column.h"

#include <vector>

namespace editor {

// Columns of sdbgW from the first (next to the row indicator) to the last; titles are left empty
// so that each shows its field's display label (which differs between the layouts for DSW_TOTL).
std::vector<grids::FieldColumn> workerGridColumns();

// Rows of sdbgK from top to bottom, labels from the fields' display labels.
std::vector<grids::FieldColumn> headerGridRows();

// What the date columns' editors take: a date typed whole ("1399/01/15"), which the date fields'
// input hook turns into the eight stored digits.
inline constexpr int kTypedDateLength = 10;

// Whether a worker column holds a Persian date.
bool isDateColumn(const grids::FieldColumn& column);

}  // namespace editor
