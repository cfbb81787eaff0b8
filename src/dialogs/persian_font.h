// The font families of Tarnwell's windows: Tahoma where it is installed, else fonts with Arabic
// glyphs that Debian ships, so Persian text is shaped with real glyphs everywhere.
#pragma once

#include <QFont>
#include <QStringList>

namespace dialogs {

QStringList persianFontFamilies();

// A copy of the font that uses the Persian family list.
QFont withPersianFamilies(QFont font);

}  // namespace dialogs
