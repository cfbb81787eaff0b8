// Table objects built from the list layouts: the declared fields with their kinds, widths,
// labels, required flags and Iran System hooks, and the width rule a list table opens with.
#pragma once

#include "dataset/dbf_table.h"
#include "dataset/field.h"
#include "editor/list/list_layout.h"

namespace editor {

// The text hooks of the list fields: display and input of the Iran System fields, and input of
// the other text fields (dates apart).
struct TextHooks {
    dataset::Field::GetTextHandler iranSystemGetText;
    dataset::Field::SetTextHandler iranSystemSetText;
    dataset::Field::SetTextHandler plainSetText;
    dataset::Field::SetTextHandler dateSetText;
};

// Level of a table the list tables would create; on open the level comes from the file.
inline constexpr int kListTableLevel = 4;

// Sets a closed table object up as the layout declares the table: its name, table level,
// shared access, and the declared fields in declared order (replacing any it had).
void declareListTable(dataset::DbfTable& table, ListLayout layout, ListTable which, const TextHooks& hooks);

// Called on a closed table before it opens. A string field whose column in the file is wider
// than declared takes the file's width, so that nothing stored is cut on screen or on the next
// save (lists from other programs carry 10-character insurance numbers and 100-character names);
// otherwise the declared width is put back, and a narrower column narrows it when binding. A file
// whose columns cannot be read is left for the open to report.
void fitTextFieldsToFile(dataset::DbfTable& table, ListLayout layout, ListTable which);

}  // namespace editor
