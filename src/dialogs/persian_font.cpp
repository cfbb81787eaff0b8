// Font family list for Persian user interface text.
#include "dialogs/persian_font.h"

namespace dialogs {

QStringList persianFontFamilies() {
    return {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")};
}

QFont withPersianFamilies(QFont font) {
    font.setFamilies(persianFontFamilies());
    return font;
}

}  // namespace dialogs
