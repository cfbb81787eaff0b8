// Finding text in a grid's rows: how a cell's text matches, and the scan from the current row
// onwards (or backwards), wrapping once around. Nothing is filtered; a match is only found.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace grids {

enum class MatchKind { partial, whole, beginning };

struct FindOptions {
    QString text;
    // Model columns searched; empty means every visible column.
    std::vector<int> columns;
    MatchKind match = MatchKind::partial;
    bool caseSensitive = false;
    bool backward = false;
};

bool cellMatches(const QString& cell, const FindOptions& options);

struct FoundCell {
    int row = -1;
    int column = -1;
};

// Reads the texts of a row (by model column); false when the row cannot be read.
using RowTextReader = std::function<bool(int row, QStringList& texts)>;

// Scans rows from the one after start (before it when backward), wrapping around to start
// itself last, and answers the first row with a matching cell among columns.
FoundCell findInRows(int rowCount, int start, const std::vector<int>& columns, const FindOptions& options,
                     const RowTextReader& readRow);

}  // namespace grids
