// Between field text (UTF-8) and the widgets' QString.
#include "grids/cell_text.h"

#include "dataset/field.h"
#include "grids/typed_digits.h"

namespace grids {

QString displayTextOf(const dataset::Field& field) { return QString::fromStdString(field.displayText()); }

QString editTextOf(const dataset::Field& field) { return QString::fromStdString(field.text()); }

void assignText(dataset::Field& field, const QString& typed) {
    field.setText(foldTypedDigits(typed).toStdString());
}

}  // namespace grids
