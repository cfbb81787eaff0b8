// Text matching and the wrapping scan of rows.
#include "grids/row_search.h"

namespace grids {

bool cellMatches(const QString& cell, const FindOptions& options) {
    // Empty search text matches no cell rather than every cell.
    if (options.text.isEmpty()) return false;
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (options.match) {
        // Whole and beginning matches ignore the spaces around the cell's text; a partial match
        // uses the text as it is.
        case MatchKind::whole: return cell.trimmed().compare(options.text, cs) == 0;
        case MatchKind::beginning: return cell.trimmed().startsWith(options.text, cs);
        case MatchKind::partial: break;
    }
    return cell.contains(options.text, cs);
}

FoundCell findInRows(int rowCount, int start, const std::vector<int>& columns, const FindOptions& options,
                     const RowTextReader& readRow) {
    if (rowCount <= 0 || options.text.isEmpty()) return {};
    const int step = options.backward ? -1 : 1;
    // Without a start row the scan begins just outside the range, so the first step lands on row
    // 0, or on the last row when searching backwards.
    int row = start < 0 ? (options.backward ? rowCount : -1) : start;
    QStringList texts;
    for (int visited = 0; visited < rowCount; ++visited) {
        // Adding rowCount before the modulo keeps the index non-negative when stepping back from
        // row 0. rowCount steps visit every row once, with the start row last.
        row = (row + step + rowCount) % rowCount;
        if (!readRow(row, texts)) continue;
        for (int column : columns) {
            if (column >= 0 && column < texts.size() && cellMatches(texts[column], options)) return {row, column};
        }
    }
    return {};
}

}  // namespace grids
