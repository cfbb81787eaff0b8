// Field values as the grids show and edit them: display text for the cells, edit text for the
// in-place editor, and typed text assigned through the field's text so that its hooks apply.
#pragma once

#include <QString>

namespace dataset {
class Field;
}

namespace grids {

QString displayTextOf(const dataset::Field& field);
QString editTextOf(const dataset::Field& field);
// Typed digits folded to ASCII first; then the field's text (its input hook, else its parsing).
void assignText(dataset::Field& field, const QString& typed);

}  // namespace grids
