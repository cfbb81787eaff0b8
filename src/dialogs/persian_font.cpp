// Font family list for Persian user interface text.
#include "dialogs/persian_font.h"

namespace dialogs {

// DejaVu Sans comes before Noto Sans Arabic: its Persian glyphs are complete and its measures
// (average width, line height) are close to Tahoma's, while Noto Sans Arabic's tall line height
// would make every box and grid row half as tall again as designed.
QStringList persianFontFamilies() {
    return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic")};
}

QFont withPersianFamilies(QFont font) {
    font.setFamilies(persianFontFamilies());
    return font;
}

}  // namespace dialogs
