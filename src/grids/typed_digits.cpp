// Typed digits folded by the codecs' own rule, through the UTF-8 the fields take.
#include "grids/typed_digits.h"

#include "codecs/persian_digits.h"

namespace grids {

QString foldTypedDigits(QString text) {
    return QString::fromStdString(codecs::foldPersianDigits(text.toStdString()));
}

}  // namespace grids
