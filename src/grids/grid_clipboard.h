// The clipboard text of grid cells: rows on lines, cells separated by tabs, as spreadsheets
// exchange them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace grids {

QString clipboardText(const std::vector<QStringList>& rows);
// Lines (CR LF or LF) into rows of tab-separated cells; a last empty line is dropped.
std::vector<QStringList> parseClipboardText(const QString& text);

}  // namespace grids
