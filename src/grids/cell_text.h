// Field values as the grids show and edit them: display text for the cells, edit text for the
// in-place editor, and typed text assigned through the field's text so that its hooks apply.
#pragma once

#include <QString>

namespace dataset {
class Field;
}

namespace grids {

class FieldColumn;

QString displayTextOf(const dataset::Field& field);
QString editTextOf(const dataset::Field& field);
// Typed digits folded to ASCII first; then the field's text (its input hook, else its parsing).
void assignText(dataset::Field& field, const QString& typed);
// The most characters the in-place editor of a column takes (0: no cap): the column's own
// editor length, else the size of a string field.
int editorLengthOf(const FieldColumn& column, const dataset::Field* field);

}  // namespace grids
