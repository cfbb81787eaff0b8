// Between field text (UTF-8) and the widgets' QString.
#include "grids/cell_text.h"

#include "codecs/persian_digits.h"
#include "dataset/field.h"
#include "grids/field_column.h"

namespace grids {

QString displayTextOf(const dataset::Field& field) { return QString::fromStdString(field.displayText()); }

QString editTextOf(const dataset::Field& field) { return QString::fromStdString(field.text()); }

void assignText(dataset::Field& field, const QString& typed) {
    // The field gets the folded UTF-8 text, so its own text hooks see only ASCII digits.
    field.setText(codecs::foldPersianDigits(typed.toStdString()));
}

int editorLengthOf(const FieldColumn& column, const dataset::Field* field) {
    // A negative column length means no cap. A positive one is used as it is. Zero falls back to
    // the field: a string field of size 30 gives 30, while any other type or a null field gives 0.
    if (column.editorLength() < 0) return 0;
    if (column.editorLength() > 0) return column.editorLength();
    return field != nullptr && field->dataType() == dataset::ftString ? field->size() : 0;
}

}  // namespace grids
