// Table objects built from the list layouts: the declared fields with their kinds, widths,
// labels, required flags and Iran System hooks, and the width rule a list table opens with.
#pragma once

#include <cstdint>

#include "dataset/dbf_table.h"
#include "dataset/field.h"
#include "editor/list/list_layout.h"

namespace editor {

// The text hooks of the list fields: display and input of the Iran System fields, input of the
// other text fields (dates apart), and input of the numbers (a number kept in a text column too).
struct TextHooks {
    dataset::Field::GetTextHandler iranSystemGetText;
    dataset::Field::SetTextHandler iranSystemSetText;
    dataset::Field::SetTextHandler plainSetText;
    dataset::Field::SetTextHandler dateSetText;
    dataset::Field::SetTextHandler numberSetText;
};

// Level of a table the list tables would create; on open the level comes from the file.
inline constexpr int kListTableLevel = 4;

// Sets a closed table object up as the layout declares the table: its name, table level,
// shared access, and the declared fields in declared order (replacing any it had).
void declareListTable(dataset::DbfTable& table, ListLayout layout, ListTable which, const TextHooks& hooks);

// Called on a closed table before it opens, to fit its fields to the file's columns.
// A string field whose column in the file is wider than declared takes the file's width, so that
// nothing stored is cut on screen or on the next save (lists from other programs carry
// 10-character insurance numbers and 100-character names); otherwise the declared width is put
// back, and a narrower column narrows it when binding.
// The columns of today's lists are declared when the file has them, as fields of the kind their
// column presents (a 32- or 64-bit integer, or text holding a number, which is edited as a number
// and stored as text again), and dropped when an earlier file had them and this one has not.
// A file whose columns cannot be read is left for the open to report.
void fitFieldsToFile(dataset::DbfTable& table, ListLayout layout, ListTable which, const TextHooks& hooks);

// An amount of a list field: its number, 0 for none, and 0 for text that holds no whole number
// (as a snapshot reads it).
std::int64_t amountOf(const dataset::Field& field);

// The characters the field's column in the file holds (a number's digits and its sign); 0 when
// the table has no file open.
int columnWidth(const dataset::Field& field);

// Whether the field's column can hold the value as written (always, without a column).
bool fitsColumn(const dataset::Field& field, std::int64_t value);

}  // namespace editor
