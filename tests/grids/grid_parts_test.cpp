// The grid pack's parts without a window: the row map's small steps, typed digits, text
// matching and the wrapping row scan, and clipboard text.
#include <gtest/gtest.h>

#include "grids/grid_clipboard.h"
#include "grids/row_map.h"
#include "grids/row_search.h"
#include "grids/typed_digits.h"

namespace {

using namespace grids;

std::vector<int> rowsOf(const RowMap& map) {
    std::vector<int> rows;
    for (int row = 0; row < map.rowCount(); ++row) rows.push_back(map.recNoAt(row));
    return rows;
}

// insertPending(2) places the unposted row at row 2, so record 4 moves from row 2 to row 3.
// rowOf(0) finds the pending row, and a record that is not in the map (3) gives -1.
TEST(RowMap, PendingRowSitsAmongStoredRowsAndShiftsThem) {
    RowMap map;
    map.reset({1, 2, 4, 5});
    map.insertPending(2);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{1, 2, 0, 4, 5}));
    EXPECT_EQ(map.rowOf(4), 3);
    EXPECT_EQ(map.rowOf(2), 1);
    EXPECT_EQ(map.rowOf(0), 2);
    EXPECT_EQ(map.rowOf(3), -1);
    // A record removed before the pending row moves it up.
    EXPECT_EQ(map.remove(1), 0);
    // remove(1) returned row 0. Every row below it moves up one, so the pending row goes from 2 to
    // 1.
    EXPECT_EQ(map.pendingRow(), 1);
    // A posted insert becomes the last record; the pending row goes.
    map.removePending();
    // After removePending the map holds 2, 4, 5, so record 6 lands at row 3.
    EXPECT_EQ(map.append(6), 3);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{2, 4, 5, 6}));
}

// A pending row at index 2 of {1, 2} sits past the last stored row. It stays last: record 3 takes
// row 2 and the pending row drops to 3. A pending row at 0 is not at the end, so record 3 goes to
// row 3 after it.
TEST(RowMap, AppendKeepsAPendingRowAtTheEndLast) {
    RowMap map;
    map.reset({1, 2});
    map.insertPending(2);
    EXPECT_EQ(map.append(3), 2);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{1, 2, 3, 0}));
    map.reset({1, 2});
    map.insertPending(0);
    EXPECT_EQ(map.append(3), 3);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{0, 1, 2, 3}));
    // Many at once (the rest of a long list) go where one would, in their order.
    map.reset({1, 2});
    map.insertPending(2);
    // appendPlace reports where the next append would go. Here that is 2, the pending row's place,
    // because the pending row is last.
    EXPECT_EQ(map.appendPlace(), 2);
    // Appending a list returns the row of its first record, and the records keep their order.
    EXPECT_EQ(map.append(std::vector<int>{4, 7, 8}), 2);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{1, 2, 4, 7, 8, 0}));
    EXPECT_EQ(map.rowOf(7), 3);
    map.removePending();
    map.insertPending(1);
    // With the pending row at 1 it is no longer last. New records go after all six rows, so the
    // place is 6.
    EXPECT_EQ(map.appendPlace(), 6);
    EXPECT_EQ(map.append(std::vector<int>{9, 10}), 6);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{1, 0, 2, 4, 7, 8, 9, 10}));
}

// renumber(3) replaces the old record numbers 2, 5, 9 with 1 to 3, as after a pack. Removing a
// record the map does not hold (7) returns -1.
TEST(RowMap, RenumberAfterPackNumbersRowsFromOne) {
    RowMap map;
    map.reset({2, 5, 9});
    map.renumber(3);
    EXPECT_EQ(rowsOf(map), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.lastRecNo(), 3);
    EXPECT_EQ(map.remove(7), -1);
}

// foldTypedDigits turns Persian and Arabic-Indic digits into ASCII digits and leaves letters,
// spaces and slashes alone. Plain ASCII text comes back unchanged.
TEST(TypedDigits, PersianAndArabicIndicDigitsBecomeAscii) {
    struct Case {
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {QString::fromUtf8("۱۴۰۳/۰۲/۱۵"), QStringLiteral("1403/02/15")},
        {QString::fromUtf8("٠١٢٣٤٥٦٧٨٩"), QStringLiteral("0123456789")},
        {QString::fromUtf8("علي ۲۵"), QString::fromUtf8("علي 25")},
        {QStringLiteral("abc 123"), QStringLiteral("abc 123")},
    };
    // The typed text is streamed into the failure message so a failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(foldTypedDigits(c.typed), c.stored) << c.typed.toStdString();
}

// Partial matches anywhere in the cell and folds case unless caseSensitive is set. Whole ignores
// the cell's trailing space but rejects a prefix. Beginning ignores leading spaces. An empty
// search text matches nothing.
TEST(RowSearch, MatchKindsAndCase) {
    struct Case {
        QString cell;
        QString text;
        MatchKind match;
        bool caseSensitive;
        bool matches;
    };
    const Case cases[] = {
        {QStringLiteral("Tehran"), QStringLiteral("hra"), MatchKind::partial, false, true},
        {QStringLiteral("Tehran"), QStringLiteral("HRA"), MatchKind::partial, true, false},
        {QStringLiteral("Tehran "), QStringLiteral("tehran"), MatchKind::whole, false, true},
        {QStringLiteral("Tehran"), QStringLiteral("Tehr"), MatchKind::whole, false, false},
        {QStringLiteral("  Tehran"), QStringLiteral("teh"), MatchKind::beginning, false, true},
        {QStringLiteral("Tehran"), QStringLiteral("ran"), MatchKind::beginning, false, false},
        {QStringLiteral("Tehran"), QString(), MatchKind::partial, false, false},
    };
    for (const Case& c : cases) {
        FindOptions options;
        options.text = c.text;
        options.match = c.match;
        options.caseSensitive = c.caseSensitive;
        EXPECT_EQ(cellMatches(c.cell, options), c.matches) << c.cell.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(RowSearch, ScanStartsAfterTheCurrentRowAndWrapsOnce) {
    const std::vector<QStringList> rows = {{"x", "a"}, {"b", "y"}, {"a", "z"}, {"q", "r"}};
    std::vector<int> visited;
    // The reader hands back each row's texts and logs the row index, so the test can check which
    // rows the scan read and in what order.
    const RowTextReader reader = [&](int row, QStringList& texts) {
        visited.push_back(row);
        texts = rows[static_cast<std::size_t>(row)];
        return true;
    };
    FindOptions options;
    options.text = "a";
    // There are 4 rows, the scan starts at current row 0, and columns 0 and 1 are searched. Row
    // 0's "a" in column 1 is skipped because the scan begins at row 1. Row 1 has no "a", and row 2
    // matches in column 0, so only rows 1 and 2 are read.
    FoundCell found = findInRows(4, 0, {0, 1}, options, reader);
    EXPECT_EQ(found.row, 2);
    EXPECT_EQ(found.column, 0);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
    // From row 2 forwards the scan wraps to row 0.
    found = findInRows(4, 2, {0, 1}, options, reader);
    EXPECT_EQ(found.row, 0);
    EXPECT_EQ(found.column, 1);
    // Backwards from row 0: row 3, then row 2.
    options.backward = true;
    visited.clear();
    // Going backward, the scan wraps from row 0 to row 3, which has no match, then finds row 2.
    found = findInRows(4, 0, {0, 1}, options, reader);
    EXPECT_EQ(found.row, 2);
    EXPECT_EQ(visited, (std::vector<int>{3, 2}));
    // Only the columns given are searched; a text found nowhere visits every row once.
    options.backward = false;
    visited.clear();
    // Only column 1 is searched. Row 2 ("z") and row 3 ("r") fail, and the scan wraps to row 0's
    // "a".
    found = findInRows(4, 1, {1}, options, reader);
    EXPECT_EQ(found.row, 0);
    options.text = "none";
    visited.clear();
    // With no match, each of the 4 rows, the current one included, is read exactly once, and -1 is
    // returned.
    EXPECT_EQ(findInRows(4, 1, {0, 1}, options, reader).row, -1);
    EXPECT_EQ(visited.size(), 4u);
}

TEST(GridClipboard, RowsOfTabSeparatedCells) {
    const std::vector<QStringList> rows = {{"A", "1", "100"}, {"B", "", "200"}};
    // Cells are joined with tabs and rows with newlines, with no line break after the last row. An
    // empty cell leaves two tabs side by side.
    EXPECT_EQ(clipboardText(rows), QStringLiteral("A\t1\t100\nB\t\t200"));
    // Parsing accepts CRLF line ends, drops the final line break and keeps the empty middle cell.
    // Text without a tab is one row of one cell, and empty text gives no rows.
    EXPECT_EQ(parseClipboardText(QStringLiteral("A\t1\t100\r\nB\t\t200\r\n")), rows);
    EXPECT_EQ(parseClipboardText(QStringLiteral("single")), (std::vector<QStringList>{{"single"}}));
    EXPECT_TRUE(parseClipboardText(QString()).empty());
}

}  // namespace
