// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits to ASCII digits.
#include "grids/typed_digits.h"

namespace grids {

QString foldTypedDigits(QString text) {
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x06F0 && code <= 0x06F9) c = QChar(u'0' + (code - 0x06F0));
        else if (code >= 0x0660 && code <= 0x0669) c = QChar(u'0' + (code - 0x0660));
    }
    return text;
}

}  // namespace grids
