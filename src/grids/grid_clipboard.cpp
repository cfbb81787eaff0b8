// Tab-separated text to and from rows of cells.
#include "grids/grid_clipboard.h"

namespace grids {

// Rows become lines joined by LF and cells are joined by tabs, with nothing after the last row;
// rows {a,b} and {c} give "a\tb\nc".
QString clipboardText(const std::vector<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows) lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

std::vector<QStringList> parseClipboardText(const QString& text) {
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Without this, a trailing line break would add one row holding one empty cell; "x\n" gives
    // one row, and an empty text gives no rows.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    std::vector<QStringList> rows;
    for (const QString& line : lines) rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

}  // namespace grids
