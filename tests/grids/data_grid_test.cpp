// DataGrid offscreen on a real DBF table, driven by keys and clicks as a user would: what the
// grid shows, what reaches the dataset and the file when the user types, leaves rows, inserts,
// cancels and deletes, and the grid's features (frozen columns, hooks, search, clipboard, titles).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "dataset/dbf_table.h"
#include "dataset/string_field.h"
#include "grid_test_support.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/find_dialog.h"
#include "grids/search_panel.h"
#include "qt_test_app.h"

namespace {

using namespace grids;
using namespace grids_test;
using dataset::dsBrowse;
using dataset::dsEdit;
using dataset::dsInsert;
using dataset_test::kWorkerColumns;
using dataset_test::TempFolder;
using dataset_test::workerRows;
using dataset_test::writeDbf;

// Model columns of NAME, DD and AMOUNT when the grid has no declared columns.
constexpr int kName = 0;
constexpr int kDd = 1;
constexpr int kAmount = 2;

// Each test calls open once, which writes W.DBF, opens the table and shows a grid beside a line
// edit that can take the focus away. The open-ended test with several cases tears these down
// itself between cases.
class DataGridTest : public ::testing::Test {
protected:
    // The second list gives record numbers to mark deleted in the file. For example, open(5, {3})
    // gives records 1 to 5 with record 3 deleted.
    void open(int rows, const std::vector<int>& deleted = {}) { open(workerRows(rows, deleted)); }
    void open(const std::vector<dataset_test::TestRow>& rows) {
        writeDbf(path(), kWorkerColumns, rows);
        table = dataset_test::declaredTable(folder, "W.DBF", "DSKWOR1");
        // prepare runs after the table is declared and before the source is bound and the table
        // opened, so field labels, hooks and the required flag are in place when the grid first
        // reads the fields.
        prepare();
        source.setDataSet(table.get());
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        grid = new DataGrid(window.get());
        other = new QLineEdit(window.get());
        layout->addWidget(grid, 1);
        layout->addWidget(other);
        // Errors are collected in errors.messages instead of being shown, so tests can count and
        // read them.
        grid->setErrorHandler(errors.handler());
        // The counting reader counts full scans of the table, which lets tests check that rows
        // were not read again.
        grid->setRowReaderFactory([this](dataset::DataSet& ds) { return countingReader(ds, counts); });
        grid->setDataSource(&source);
        // The table is opened only after the grid is bound to the source, so the grid is there to
        // follow the opening.
        table->open();
        window->resize(760, 420);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::setActiveWindow(window.get());
        // pressKey and typeText send to the focus widget, so the grid's view starts with the
        // focus.
        grid->view()->setFocus();
    }
    // Field settings made before opening.
    virtual void prepare() {}

    std::filesystem::path path() const { return folder.path() / "W.DBF"; }
    std::vector<StoredWorker> stored() const { return storedWorkers(path()); }
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    // The vertical header shows the row's record number. It is empty for a new row not yet posted.
    QString recNoShown(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }
    dataset::DataSetState state() const { return table->state(); }
    QStringList column(int c) const {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row) texts << cell(row, c);
        return texts;
    }

    // Members are destroyed in reverse order: the window and its grid first, then errors and
    // counts, the source and the table, and the folder with its file last.
    TempFolder folder;
    std::unique_ptr<dataset::DbfTable> table;
    dataset::DataSource source{"dsDSKWOR"};
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    ErrorLog errors;
    ReadCounts counts;
};

TEST_F(DataGridTest, ShowsBrowsedRowsWithRecordNumbersTitlesAndTheCurrentRowMarker) {
    open(5, {3});
    // Five records with record 3 deleted give four rows, numbered 1, 2, 4 and 5.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ((QStringList{recNoShown(0), recNoShown(1), recNoShown(2), recNoShown(3)}), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(column(kName), (QStringList{"A", "B", "D", "E"}));
    // Row 2 is record 4. workerRows gives record n the amount n×100, as the clipboard test also
    // shows with 100 and 300.
    EXPECT_EQ(cell(2, kAmount), "400");
    EXPECT_EQ(grid->model()->headerData(kName, Qt::Horizontal).toString(), "NAME");
    // The decoration on a row number marks the current row, which starts at row 0.
    EXPECT_FALSE(grid->model()->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid->model()->headerData(1, Qt::Vertical, Qt::DecorationRole).isNull());
    clickCell(*grid->view(), 2, kDd);
    // Clicking row 2 moves the dataset to record 4, the record that row shows.
    EXPECT_EQ(table->recNo(), 4);
    EXPECT_FALSE(grid->model()->headerData(2, Qt::Vertical, Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid->model()->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull());
    EXPECT_TRUE(errors.messages.empty());
}

class LabelledGridTest : public DataGridTest {
    void prepare() override {
        // The label and hook are set in prepare, so they exist before the grid builds its titles
        // and editors.
        table->fieldByName("NAME").setDisplayLabel("نام");
        // Text typed into NAME goes through its input hook, which stores it in capitals.
        table->fieldByName("NAME").onSetText = [](dataset::Field& field, const std::string& text) {
            field.setAsString(QString::fromStdString(text).toUpper().toStdString());
        };
    }
};

TEST_F(LabelledGridTest, TitlesAreDisplayLabelsAndTypedTextGoesThroughTheFieldsHook) {
    open(3);
    EXPECT_EQ(grid->model()->headerData(kName, Qt::Horizontal).toString(), QString::fromUtf8("نام"));
    clickCell(*grid->view(), 0, kName);
    typeText("zed");
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(state(), dsEdit);
    EXPECT_EQ(stored()[0].name, "A");  // nothing written while the row is being edited
    // Leaving the row with Down posts the edit, and only then is the text written to the file.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(state(), dsBrowse);
    EXPECT_EQ(stored()[0].name, "ZED");
    EXPECT_EQ(cell(0, kName), "ZED");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(DataGridTest, EscapeTakesBackTheCellFirstAndThenCancelsTheRow) {
    open(3);
    clickCell(*grid->view(), 1, kName);
    typeText("x");
    EXPECT_EQ(state(), dsEdit);
    // The first Escape only drops the cell editor. The row stays in dsEdit with the old text
    // shown.
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(state(), dsEdit);
    EXPECT_EQ(cell(1, kName), "B");
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(state(), dsBrowse);

    // A value already written into the field is taken back with the row.
    typeText("xy");
    // Return writes "xy" into the field but leaves the row being edited. The following Escape
    // takes back the whole row.
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(cell(1, kName), "xy");
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(state(), dsBrowse);
    EXPECT_EQ(cell(1, kName), "B");
    EXPECT_EQ(stored()[1].name, "B");
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(DataGridTest, InsertKeyShowsANewRowInPlaceThatPostsAsTheFilesLastRecordAndStaysInPlace) {
    open(3);
    clickCell(*grid->view(), 1, kName);
    // Insert opens a new, empty row at the current position, here row 1, ahead of B.
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(state(), dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(recNoShown(1), "");
    EXPECT_EQ(column(kName), (QStringList{"A", "", "B", "C"}));
    typeText("NEW");
    pressKey(Qt::Key_Tab);  // leaves the cell, not the grid's row
    EXPECT_EQ(cell(1, kName), "NEW");
    grid->view()->setFocus();
    // Sets the current cell directly in the view, since Tab has taken the focus out of the grid.
    grid->view()->setCurrentIndex(grid->model()->index(1, kDd));
    typeText("9");
    // Down posts the new row. It is written as the file's fourth record, although it sits second
    // on screen.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(state(), dsBrowse);
    ASSERT_EQ(stored().size(), 4u);
    EXPECT_EQ(stored()[3].name, "NEW");
    EXPECT_EQ(stored()[3].dd, "9");
    // Saved, the row stays where it was typed, with its record number, and Down went on to the
    // row that followed it; the rows were not read again for it.
    EXPECT_EQ(column(kName), (QStringList{"A", "NEW", "B", "C"}));
    EXPECT_EQ(recNoShown(1), "4");
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(grid->currentRow(), 2);
    // One scan means only the opening read. The posted row was placed without reading the table
    // again.
    EXPECT_EQ(counts.scans, 1);
    // Read again, the rows are in the file's order.
    grid->reload();
    EXPECT_EQ(column(kName), (QStringList{"A", "B", "C", "NEW"}));
    // After the reload the current row follows record 2 (B), which is now at row 1.
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(DataGridTest, InsertOnTheLastRowPutsTheNewRowBeforeItAndCancelReturnsToIt) {
    open(3);
    // Ctrl+End makes the last row current. Insert there puts the new row before it, at row 2,
    // rather than after it.
    pressKey(Qt::Key_End, Qt::ControlModifier);
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(column(kName), (QStringList{"A", "B", "", "C"}));
    EXPECT_EQ(grid->currentRow(), 2);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(column(kName), (QStringList{"A", "B", "C"}));
    // Cancelling returns to the row the insert started from, record 3.
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(DataGridTest, RowsAnotherProgramAppendedAppearWhenTheTableIsRefreshed) {
    open(2);
    // A second table on the same file stands in for another program appending two records.
    auto peer = dataset_test::declaredTable(folder, "W.DBF", "PEER");
    peer->open();
    peer->append();
    peer->fieldByName("NAME").setAsString("P1");
    peer->post();
    peer->append();
    peer->fieldByName("NAME").setAsString("P2");
    peer->post();
    peer->close();
    table->refresh();
    EXPECT_EQ(column(kName), (QStringList{"A", "B", "P1", "P2"}));
    EXPECT_EQ(recNoShown(3), "4");
    // The two appended records show after the refresh without a second full scan.
    EXPECT_EQ(counts.scans, 1);
}

// A post changes what every row may show (another program's changes are read with it), yet
// repainting the whole of a long list at every post would make each edit cost more the longer
// the list: the rows in sight and their numbers are repainted, and no row beyond them.
TEST_F(DataGridTest, APostRepaintsTheRowsInSightAndTheirNumbersWhetherTheRowCountStaysOrGrows) {
    // 150 rows, so most of them lie beyond the visible part of the viewport.
    open(150);
    const QHeaderView& rowNumbers = *grid->view()->verticalHeader();
    // The row under the viewport's bottom pixel is the last row in sight, whether or not it is
    // fully shown.
    const int lastInSight = rowNumbers.logicalIndexAt(grid->view()->viewport()->height() - 1);
    ASSERT_GT(lastInSight, 3);
    // Both bounds make sure the rows in sight are only part of the table, so that repainting
    // everything could be told apart.
    ASSERT_LT(lastInSight, 100);
    QSignalSpy cells(grid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy numbers(grid->model(), &QAbstractItemModel::headerDataChanged);
    // Collects the lowest first row and the highest last row over all signals. dataChanged carries
    // top-left and bottom-right indexes as arguments 0 and 1. headerDataChanged carries the
    // orientation and then first and last as ints, as arguments 1 and 2.
    const auto reachedRows = [](const QSignalSpy& spy, int firstArgument, int lastArgument) {
        std::pair<int, int> reach{INT_MAX, -1};
        for (const QList<QVariant>& signal : spy) {
            const QVariant first = signal.at(firstArgument), last = signal.at(lastArgument);
            reach.first = std::min(reach.first, first.canConvert<QModelIndex>() ? first.toModelIndex().row() : first.toInt());
            reach.second = std::max(reach.second, last.canConvert<QModelIndex>() ? last.toModelIndex().row() : last.toInt());
        }
        return reach;
    };
    struct Post {
        const char* what;
        std::function<void()> keys;
        int rowsAfter;
    };
    const Post posts[] = {
        {"an edit keeps the row count", [] { typeText("7"); pressKey(Qt::Key_Down); }, 150},
        {"a new row adds one", [] { pressKey(Qt::Key_Insert); typeText("9"); pressKey(Qt::Key_Down); }, 151},
    };
    // A new value each round (P1, then P2) shows that the round's own change was read, not one
    // left over from before.
    int changed = 1;
    for (const Post& post : posts) {
        // Another program changes a row in sight and one far out of it.
        auto peer = dataset_test::declaredTable(folder, "W.DBF", "PEER");
        peer->open();
        // Record 3 is in sight and record 140 is far out of it.
        for (int recNo : {3, 140}) {
            peer->setRecNo(recNo);
            peer->edit();
            peer->fieldByName("NAME").setAsString("P" + std::to_string(changed));
            peer->post();
        }
        peer->close();
        // Row 1 is record 2, so the keys edit record 2. In the second round Insert adds a row
        // there instead.
        clickCell(*grid->view(), 1, kDd);
        // Only signals from the post itself are counted.
        cells.clear();
        numbers.clear();
        post.keys();
        EXPECT_EQ(state(), dsBrowse) << post.what;
        EXPECT_EQ(grid->model()->rowCount(), post.rowsAfter) << post.what;
        const auto [firstCell, lastCell] = reachedRows(cells, 0, 1);
        const auto [firstNumber, lastNumber] = reachedRows(numbers, 1, 2);
        EXPECT_EQ(firstCell, 0) << post.what;
        // The last cell repainted must reach the row in sight, allowing it to stop one row short,
        // and must go no further.
        EXPECT_GE(lastCell, lastInSight - 1) << post.what;
        EXPECT_LE(lastCell, lastInSight) << post.what;
        EXPECT_EQ(firstNumber, 0) << post.what;
        EXPECT_LE(lastNumber, lastInSight) << post.what;
        // The row in sight shows the other program's change at once; the far one when reached.
        EXPECT_EQ(cell(grid->model()->rowOfRecNo(3), kName), QString("P%1").arg(changed)) << post.what;
        // Asking for the far row's cell reads it, so it also shows the change.
        EXPECT_EQ(cell(grid->model()->rowOfRecNo(140), kName), QString("P%1").arg(changed)) << post.what;
        ++changed;
    }
    EXPECT_EQ(stored()[1].dd, "7");
    // Index 150 is the 151st record, the row inserted in the second round and written at the end
    // of the file.
    EXPECT_EQ(stored()[150].dd, "9");
    // The streamed message is only evaluated when the expectation fails, so front() is only read
    // when there is at least one message.
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(DataGridTest, DownBelowTheLastRowAppendsAndLeavingAnUntouchedNewRowCancelsIt) {
    open(2);
    clickCell(*grid->view(), 1, kName);
    // Down from the last row appends a new row, so the table enters dsInsert with three rows.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(state(), dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
    pressKey(Qt::Key_Down);  // an untouched new row gets no second one
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // Leaving the untouched new row cancels it instead of posting an empty record.
    pressKey(Qt::Key_Up);
    EXPECT_EQ(state(), dsBrowse);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(stored().size(), 2u);
}

class RequiredNameGridTest : public DataGridTest {
    void prepare() override { table->fieldByName("NAME").setRequired(true); }
};

TEST_F(RequiredNameGridTest, AFailedPostKeepsTheRowAndReportsTheError) {
    open(2);
    // The cell is in DD, so NAME is never filled in the new row.
    clickCell(*grid->view(), 1, kDd);
    pressKey(Qt::Key_Down);
    ASSERT_EQ(state(), dsInsert);
    typeText("7");
    // Leaving the row tries to post it, and the required NAME makes the post fail.
    pressKey(Qt::Key_Up);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Field 'NAME' must have a value");
    EXPECT_EQ(state(), dsInsert);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), kName);  // the grid went to the field that needs a value
    EXPECT_EQ(cell(2, kDd), "7");
    EXPECT_EQ(stored().size(), 2u);
    // The failed post moved the grid to NAME, so "Q" goes into that field. Up then posts the row
    // with both values.
    typeText("Q");
    pressKey(Qt::Key_Up);
    EXPECT_EQ(state(), dsBrowse);
    ASSERT_EQ(stored().size(), 3u);
    EXPECT_EQ(stored()[2].name, "Q");
    EXPECT_EQ(stored()[2].dd, "7");
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(DataGridTest, PersianAndArabicIndicDigitsReachTheFieldAsDigits) {
    open(2);
    clickCell(*grid->view(), 0, kDd);
    // Persian digits typed into DD.
    typeText(QString::fromUtf8("۴۲"));
    pressKey(Qt::Key_Tab);
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(0, kAmount));
    // Arabic-Indic digits typed into AMOUNT. Both are stored as ASCII digits.
    typeText(QString::fromUtf8("٧٥٠"));
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    EXPECT_EQ(stored()[0].dd, "42");
    EXPECT_EQ(stored()[0].amount, "750");
}

TEST_F(DataGridTest, ValueTheFieldRefusesKeepsTheEditorWithTheTypedText) {
    open(2);
    clickCell(*grid->view(), 0, kDd);
    typeText("4x");
    // DD refuses "4x". The error message quotes the refused text, and the editor stays open on it.
    pressKey(Qt::Key_Down);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("4x"), std::string::npos);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->currentRow(), 0);
    auto* editor = qobject_cast<QLineEdit*>(focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "4x");
    // Clicking another row with the same refused text neither moves nor repeats the message.
    clickCell(*grid->view(), 1, kName);
    EXPECT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(table->recNo(), 1);
    ASSERT_TRUE(grid->isEditing());
    editor->setFocus();
    // QLineEdit::setText clears the modified flag. Setting it again leaves the editor as it would
    // be after typing.
    editor->setText("5");
    editor->setModified(true);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(stored()[0].dd, "5");
}

TEST_F(DataGridTest, RowMapFollowsEditsInsertsDeletesAndPacksWithoutReadingTheTableAgain) {
    open(5);
    // What the editor window does on Ctrl+Delete: delete the row, then pack the file.
    table->afterDelete = [this](dataset::DataSet&) {
        table->tryExclusive();
        table->packTable();
        table->endExclusive();
    };
    grid->onKeyDown = [this](QWidget&, int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
            // Setting key to 0 stops the grid's own handling of Ctrl+Delete, so only this hook
            // deletes.
            key = 0;
            table->deleteRecord();
        }
    };
    clickCell(*grid->view(), 1, kName);
    typeText("b2");
    pressKey(Qt::Key_Down);
    // After Down from row 1 the current row is 2. The new N goes there, ahead of C, and is posted
    // as record 6.
    pressKey(Qt::Key_Insert);
    typeText("N");
    pressKey(Qt::Key_Down);
    // The new row stays where it was typed, and a pack keeps it there under its new number.
    EXPECT_EQ(column(kName), (QStringList{"A", "b2", "N", "C", "D", "E"}));
    clickCell(*grid->view(), 3, kName);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column(kName), (QStringList{"A", "b2", "N", "D", "E"}));
    // Deleting C (record 3) and packing renumbers the file as A 1, b2 2, D 3, E 4, N 5. So rows 0,
    // 2 and 4 (A, N, E) show 1, 5 and 4.
    EXPECT_EQ((QStringList{recNoShown(0), recNoShown(2), recNoShown(4)}), (QStringList{"1", "5", "4"}));
    EXPECT_EQ(table->recNo(), 3);  // the row after the deleted one, renumbered by the pack
    EXPECT_EQ(grid->currentRow(), 3);
    pressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), 4);
    // Deleting E (record 4) packs N down to record 4. N is the record after E in file order, and
    // it becomes current at row 2.
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column(kName), (QStringList{"A", "b2", "N", "D"}));
    EXPECT_EQ(grid->currentRow(), 2);  // the record after the deleted one is the new row
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), 0);
    ASSERT_EQ(stored().size(), 4u);
    EXPECT_EQ(stored()[1].name, "b2");
    EXPECT_EQ(stored()[3].name, "N");
    // Every change above was followed in the row map without a second scan.
    EXPECT_EQ(counts.scans, 1);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

// A long table comes up with the first rows of its row map alone; the rest is read once, by the
// event loop or by whatever needs it first, and never the whole table again.
TEST_F(DataGridTest, ALongTablesRestOfRowsIsReadOnceByTheEventLoopOrWhatNeedsItFirst) {
    // With this many rows, the grid first maps only part of the table.
    constexpr int kRows = 2100;
    std::vector<dataset_test::TestRow> rows;
    for (int i = 1; i <= kRows; ++i) rows.push_back({{"R" + std::to_string(i), std::to_string(i), "0"}, false});
    struct Case {
        const char* what;
        std::function<void()> act;
        int currentRow;
    };
    const Case cases[] = {
        {"the event loop", [] { QApplication::processEvents(); }, 0},
        {"the row of the last record", [&] { EXPECT_EQ(grid->model()->rowOfRecNo(kRows), kRows - 1); }, 0},
        {"Ctrl+End", [] { pressKey(Qt::Key_End, Qt::ControlModifier); }, kRows - 1},
        {"a search for the last row's name",
         [&] {
             FindOptions options;
             options.text = QString("R%1").arg(kRows);
             EXPECT_TRUE(grid->findNext(options));
         },
         kRows - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a fresh table, so the read counts start again from zero.
        counts = {};
        open(rows);
        // The opening read must leave the row map unfinished, or the case would prove nothing.
        ASSERT_FALSE(grid->model()->rowMapFinished());
        EXPECT_LT(grid->model()->rowCount(), kRows);
        c.act();
        EXPECT_TRUE(grid->model()->rowMapFinished());
        ASSERT_EQ(grid->model()->rowCount(), kRows);
        EXPECT_EQ(grid->currentRow(), c.currentRow);
        // With no deleted records, row r shows record r+1.
        EXPECT_EQ(table->recNo(), c.currentRow + 1);
        EXPECT_EQ(recNoShown(kRows - 1), QString::number(kRows));
        EXPECT_EQ(cell(kRows - 1, kName), QString("R%1").arg(kRows));
        // A further pass of the event loop must not read the rest of the rows again.
        QApplication::processEvents();
        EXPECT_EQ(grid->model()->rowCount(), kRows);
        // Two scans in all: the opening part, and the rest read exactly once.
        EXPECT_EQ(counts.scans, 2);
        EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
        // The grid's window goes first, then the source is unbound and the table closed. That way
        // the next case's writeDbf writes a file no table is holding.
        window.reset();
        source.setDataSet(nullptr);
        table.reset();
    }
}

TEST_F(DataGridTest, WorkerGridSettingsNeverDeleteByThemselves) {
    open(3);
    // Without alopDelete, the grid's own delete keys do nothing.
    grid->setAllowedOperations(alopInsert | alopUpdate | alopAppend);
    clickCell(*grid->view(), 1, kName);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    pressKey(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The row is not even marked deleted in the file.
    EXPECT_FALSE(stored()[1].deleted);
    // Delete alone empties the current cell.
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(cell(1, kName), "");
    EXPECT_EQ(state(), dsEdit);
}

TEST_F(DataGridTest, GridsOwnDeleteAsksFirstWhenDeletingIsAllowed) {
    open(3);
    clickCell(*grid->view(), 1, kName);
    for (const char* answer : {"No", "Yes"}) {
        // Answers the confirmation box the grid raises: No the first time, Yes the second.
        dialogs::test::whenModalShown([answer](QDialog& box) {
            auto* button = box.findChild<QPushButton*>(QString::fromLatin1(answer));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        // Offscreen, nothing reactivates the window after the box closes, so the window and the
        // focus are restored by hand.
        QApplication::setActiveWindow(window.get());
        grid->view()->setFocus();
        if (std::string(answer) == "No") EXPECT_EQ(grid->model()->rowCount(), 3);
    }
    EXPECT_EQ(column(kName), (QStringList{"A", "C"}));
    // Yes only marks record 2 deleted in the file. It is hidden from the grid but still stored.
    EXPECT_TRUE(stored()[1].deleted);
}

TEST_F(DataGridTest, KeyHookSeesKeysFirstEvenWhileEditingAndCanStopTheGrid) {
    open(3);
    // No confirmation is asked, so a Ctrl+Delete that got through would delete at once.
    grid->setConfirmDelete(false);
    std::vector<std::pair<int, Qt::KeyboardModifiers>> seen;
    grid->onKeyDown = [&](QWidget& sender, int& key, Qt::KeyboardModifiers shift) {
        EXPECT_EQ(&sender, grid);
        // Presses of the modifier keys themselves are left out of the record.
        if (key != Qt::Key_Control && key != Qt::Key_Shift) seen.emplace_back(key, shift);
        // testFlag is true for Ctrl+Shift+Delete too, so both deletes are stopped.
        if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) key = 0;
    };
    clickCell(*grid->view(), 1, kName);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    typeText("q");
    ASSERT_TRUE(grid->isEditing());
    // Even while editing, the hook sees the key first, and stopping it keeps the editor and its
    // text.
    pressKey(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(qobject_cast<QLineEdit*>(focusWidget())->text(), "q");
    // Two Escapes: the first drops the cell editor and the second cancels the row.
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Insert);  // not stopped: the grid inserts
    EXPECT_EQ(state(), dsInsert);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], std::make_pair(int(Qt::Key_Delete), Qt::KeyboardModifiers(Qt::ControlModifier)));
    // Qt's code for a letter key is its capital ASCII code, so typing "q" is seen as 'Q'.
    EXPECT_EQ(seen[1].first, 'Q');
    EXPECT_EQ(seen[2], std::make_pair(int(Qt::Key_Delete), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)));
    EXPECT_EQ(seen.back().first, int(Qt::Key_Insert));
    EXPECT_FALSE(stored()[1].deleted);
}

// The x-range of dark pixels in a rectangle of an image.
std::pair<int, int> inkSpan(const QImage& image, const QRect& rect) {
    // Starts with left past right, so a rectangle with no dark pixel gives an empty span that the
    // callers' ASSERT_LE catches.
    int left = rect.right(), right = rect.left() - 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left() + 2; x <= rect.right() - 2; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(DataGridTest, DrawHookSeesEachCellsFieldAndItsAlignmentIsUsed) {
    open(3);
    std::set<std::string> fields;
    // The hook captures this by reference, so each paint uses whatever alignment is current.
    Qt::Alignment amountAlignment = Qt::AlignLeft | Qt::AlignAbsolute;
    grid->onAdvDrawDataCell = [&](QWidget& sender, const GridCell& cell, DrawCellParams& params) {
        EXPECT_EQ(&sender, grid);
        ASSERT_NE(cell.field, nullptr);
        fields.insert(cell.field->fieldName());
        EXPECT_EQ(cell.column->fieldName().toStdString(), cell.field->fieldName());
        if (cell.field->fieldName() == "AMOUNT") params.alignment = amountAlignment | Qt::AlignVCenter;
    };
    // A 200-pixel column makes left-aligned and right-aligned text fall on different sides of the
    // cell's centre.
    grid->setColumnWidth("AMOUNT", 200);
    const QRect rect = grid->view()->visualRect(grid->model()->index(1, kAmount));
    const QImage left = grid->view()->viewport()->grab().toImage();
    amountAlignment = Qt::AlignRight | Qt::AlignAbsolute;
    // grab renders the viewport again, so the second image is painted with the right alignment.
    grid->view()->viewport()->update();
    const QImage right = grid->view()->viewport()->grab().toImage();
    EXPECT_EQ(fields, (std::set<std::string>{"NAME", "DD", "AMOUNT"}));
    const auto [leftStart, leftEnd] = inkSpan(left, rect);
    const auto [rightStart, rightEnd] = inkSpan(right, rect);
    ASSERT_LE(leftStart, leftEnd);
    ASSERT_LE(rightStart, rightEnd);
    EXPECT_LT(leftEnd, rect.center().x());
    EXPECT_GT(rightStart, rect.center().x());
}

TEST_F(DataGridTest, FrozenColumnsStayOnTheReadingSideAndEditInPlace) {
    open(3);
    grid->setColumnWidth("NAME", 120);
    grid->setColumnWidth("DD", 400);
    grid->setColumnWidth("AMOUNT", 400);
    // One frozen column, NAME, shown in its own view on top of the main one.
    grid->setFrozenColumnCount(1);
    DataGridView* frozen = grid->frozenView();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(kName));
    EXPECT_TRUE(frozen->isColumnHidden(kDd));
    const QRect viewport = grid->view()->viewport()->geometry();
    // Right to left: the frozen column covers the right-most part of the data area.
    EXPECT_EQ(frozen->geometry().right(), viewport.right());
    EXPECT_EQ(frozen->geometry().width(), 120);
    QScrollBar* sideways = grid->view()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    // Scrolling all the way sideways leaves the frozen view where it is, with NAME at its own
    // origin.
    sideways->setValue(sideways->maximum());
    EXPECT_EQ(frozen->geometry().right(), viewport.right());
    EXPECT_EQ(frozen->columnViewportPosition(kName), 0);
    clickCell(*frozen, 2, kName);
    EXPECT_EQ(table->recNo(), 3);
    // A click in the frozen view moves the record but leaves the focus on the main view.
    EXPECT_EQ(focusWidget(), grid->view());
    typeText("F");
    ASSERT_NE(qobject_cast<QLineEdit*>(focusWidget()), nullptr);
    // The editor for a frozen cell opens inside the frozen view's viewport.
    EXPECT_EQ(focusWidget()->parentWidget(), frozen->viewport());
    pressKey(Qt::Key_Up);
    EXPECT_EQ(stored()[2].name, "F");
    // A column scrolled under the frozen one is brought out beside it.
    grid->view()->setCurrentIndex(grid->model()->index(1, kDd));
    const QRect dd = grid->view()->visualRect(grid->model()->index(1, kDd));
    // Making a DD cell current scrolls it clear of the frozen column, onto the side away from it.
    EXPECT_LE(dd.right(), frozen->geometry().left() - viewport.left());
}

TEST_F(DataGridTest, SearchPanelFindsAndHighlightsWithoutFiltering) {
    open(5);
    grid->setColumnWidth("NAME", 80);
    // Ctrl+F puts the focus in the search panel's editor.
    pressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focusWidget(), grid->searchPanel()->editor());
    typeText("D");
    // Typing highlights matches but never filters, so all five rows stay.
    EXPECT_EQ(grid->model()->rowCount(), 5);
    const QRect match = grid->view()->visualRect(grid->model()->index(3, kName));
    const QRect miss = grid->view()->visualRect(grid->model()->index(2, kName));
    const QImage image = grid->view()->viewport()->grab().toImage();
    // Samples a pixel just inside the cell, clear of its borders, for the highlight colour.
    EXPECT_EQ(image.pixelColor(match.left() + 3, match.top() + 2), QColor(255, 236, 139));
    EXPECT_NE(image.pixelColor(miss.left() + 3, miss.top() + 2), QColor(255, 236, 139));
    // Return moves to the match, row 3, which is record 4 (D).
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(table->recNo(), 4);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(focusWidget(), grid->view());
    grid->searchPanel()->setText("500");
    // F3 finds the next row with the panel's text. AMOUNT 500 is in record 5, at row 4.
    pressKey(Qt::Key_F3);
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->model()->rowCount(), 5);
}

TEST_F(DataGridTest, FindDialogFindsInTheChosenColumnAndSaysWhenNothingIsFound) {
    open(4);
    pressKey(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    FindDialog* dialog = grid->findDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dialog->textEdit()->setText("3");
    // Only DD is searched, and DD 3 is in record 3.
    dialog->columnBox()->setCurrentIndex(dialog->columnBox()->findText("DD"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_EQ(table->recNo(), 3);
    bool told = false;
    // The "not found" box is accepted by the handler, and the current record stays put.
    dialogs::test::whenModalShown([&](QDialog& box) {
        told = true;
        box.accept();
    });
    dialog->textEdit()->setText("nowhere");
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_TRUE(told);
    EXPECT_EQ(table->recNo(), 3);
    dialog->close();
}

TEST_F(DataGridTest, ClipboardCopiesSelectedRecordsAndPastesIntoRowsBelow) {
    open(4);
    QHeaderView* indicator = grid->view()->verticalHeader();
    auto clickIndicator = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(indicator->viewport(), Qt::LeftButton, modifiers,
                          QPoint(indicator->width() / 2, indicator->sectionViewportPosition(row) + indicator->sectionSize(row) / 2));
    };
    clickIndicator(0, Qt::NoModifier);
    // Ctrl-clicking a row number adds that row to the record selection.
    clickIndicator(2, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRecNos(), (std::vector<int>{1, 3}));
    pressKey(Qt::Key_C, Qt::ControlModifier);
    // Fields are separated by tabs and records by newlines, in grid column order.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\t1\t100\nC\t3\t300"));

    clickCell(*grid->view(), 1, kName);
    EXPECT_TRUE(grid->selectedRecNos().empty());  // moving clears the record selection
    // CRLF line ends are accepted. The two lines fill rows 1 and 2 from the current row down, two
    // fields each.
    QApplication::clipboard()->setText(QStringLiteral("P\t11\r\nQ\t22\r\n"));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    // The paste leaves the last filled row current and still being edited. Up then posts it.
    EXPECT_EQ(grid->currentRow(), 2);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(stored()[1].name, "P");
    EXPECT_EQ(stored()[1].dd, "11");
    EXPECT_EQ(stored()[2].name, "Q");
    EXPECT_EQ(stored()[2].dd, "22");

    clickCell(*grid->view(), 3, kAmount);
    // Ctrl+X copies the cell's text and empties the cell, which puts the row into dsEdit.
    pressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "400");
    EXPECT_EQ(cell(3, kAmount), "");
    EXPECT_EQ(state(), dsEdit);
}

TEST_F(DataGridTest, TitlesResizeAndMoveByDragAndFitOnADoubleClickedBorder) {
    open(3);
    grid->setColumnWidth("NAME", 200);
    QHeaderView* titles = grid->view()->horizontalHeader();
    auto border = [&](int column) {
        const int left = titles->sectionViewportPosition(column);
        // In right-to-left, a section's trailing border is at its left edge.
        const int x = titles->isRightToLeft() ? left : left + titles->sectionSize(column) - 1;
        return QPoint(x, titles->height() / 2);
    };
    // Double-click on the title border: the column fits its widest shown text.
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, border(kName));
    EXPECT_LT(grid->columnWidth("NAME"), 200);
    EXPECT_GT(grid->columnWidth("NAME"), 10);

    const int before = grid->columnWidth("DD");
    const QPoint from = border(kDd);
    const QPoint to = from + QPoint(titles->isRightToLeft() ? -40 : 40, 0);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(titles->viewport(), to);
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(grid->columnWidth("DD"), before + 40);

    const QPoint grab(titles->sectionViewportPosition(kAmount) + titles->sectionSize(kAmount) / 2, titles->height() / 2);
    // Dropped on the leading half of the first title.
    const int nameLeading = titles->isRightToLeft() ? titles->sectionSize(kName) * 3 / 4 : titles->sectionSize(kName) / 4;
    const QPoint drop(titles->sectionViewportPosition(kName) + nameLeading, titles->height() / 2);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, Qt::NoModifier, grab);
    // The move is made in ten steps, so the header sees a drag rather than a jump.
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(titles->viewport(), grab + (drop - grab) * step / 10);
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    EXPECT_EQ(grid->visualColumnOrder().front(), "AMOUNT");
}

TEST_F(DataGridTest, CancelOnExitDropsOnlyAnUntouchedNewRow) {
    open(2);
    clickCell(*grid->view(), 0, kName);
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(state(), dsInsert);
    // Moving the focus out of the grid cancels the untouched new row.
    other->setFocus();
    EXPECT_EQ(state(), dsBrowse);
    EXPECT_EQ(grid->model()->rowCount(), 2);

    grid->view()->setFocus();
    pressKey(Qt::Key_Insert);
    typeText("K");
    // Return puts "K" into the field, so leaving the grid keeps the insert pending but writes
    // nothing.
    pressKey(Qt::Key_Return);
    other->setFocus();
    EXPECT_EQ(state(), dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(DataGridTest, ColumnsAreAddressedByFieldNameWithVisibilityWidthAndReadOnly) {
    open(2);
    EXPECT_EQ(grid->columnCount(), 3);  // without declared columns, one per field
    FieldColumn amount("AMOUNT");
    amount.setTitle("Amount");
    amount.setWidth(90);
    amount.setReadOnly(true);
    FieldColumn dd("DD");
    dd.setVisible(false);
    clickCell(*grid->view(), 1, 1);
    // A column for a field the table lacks (MISSING) is kept and shows empty cells.
    grid->setColumns({amount, FieldColumn("NAME"), dd, FieldColumn("MISSING")});
    EXPECT_EQ(grid->view()->currentIndex().row(), 1);  // the current row survives new columns
    // Field names are matched without regard to case.
    EXPECT_EQ(grid->columnIndex("name"), 1);
    EXPECT_EQ(grid->columnWidth("AMOUNT"), 90);
    EXPECT_FALSE(grid->isColumnVisible("DD"));
    EXPECT_TRUE(grid->isColumnVisible("NAME"));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Amount");
    // Column 0 is now AMOUNT, and record 2 holds 200.
    EXPECT_EQ(cell(1, 0), "200");
    EXPECT_EQ(cell(1, 3), "");
    grid->setColumnVisible("DD", true);
    grid->setColumnWidth("dd", 55);
    EXPECT_TRUE(grid->isColumnVisible("DD"));
    EXPECT_EQ(grid->columnWidth("DD"), 55);
    // A read-only column opens no editor and its cell cannot be emptied.
    clickCell(*grid->view(), 0, 0);
    ASSERT_EQ(table->recNo(), 1);
    typeText("5");
    pressKey(Qt::Key_Delete);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(state(), dsBrowse);
    EXPECT_EQ(cell(0, 0), "100");
}

TEST_F(DataGridTest, FooterRowAndSearchPanelCanBeShown) {
    open(1);
    EXPECT_TRUE(grid->searchPanelVisible());
    grid->setFooterRowCount(1);
    QFont font = grid->font();
    font.setPixelSize(13);
    grid->setFooterFont(font);
    const QWidget* footer = grid->findChild<QFrame*>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    // The footer is the footer font's line height plus 4 pixels, directly under the view.
    EXPECT_EQ(footer->height(), QFontMetrics(font).height() + 4);
    EXPECT_EQ(footer->geometry().top(), grid->view()->geometry().bottom() + 1);
    grid->setSearchPanelVisible(false);
    EXPECT_FALSE(grid->searchPanelVisible());
}

TEST_F(DataGridTest, EditorLengthOfAColumnComesBeforeTheFieldsSize) {
    open(2);
    // NAME is ten characters wide; an input hook may take longer text and store it shorter.
    struct Case {
        int editorLength;
        int typedKept;
    };
    // Each case is an editor length and the number of typed sevens kept. 0 falls back to NAME's
    // size of 10. 14 and 4 are kept as given. -1 sets no cap, so all 20 stay.
    const Case cases[] = {{0, 10}, {14, 14}, {4, 4}, {-1, 20}};
    for (const Case& c : cases) {
        FieldColumn name("NAME");
        name.setEditorLength(c.editorLength);
        grid->setColumns({name, FieldColumn("DD")});
        EXPECT_EQ(grid->column("NAME")->editorLength(), c.editorLength);
        clickCell(*grid->view(), 0, kName);
        typeText(QString(20, QLatin1Char('7')));
        auto* editor = qobject_cast<QLineEdit*>(focusWidget());
        ASSERT_NE(editor, nullptr) << c.editorLength;
        EXPECT_EQ(editor->text().size(), c.typedKept) << c.editorLength;
        // The first Escape drops the cell editor and the second cancels the row, so every case
        // starts in dsBrowse.
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(state(), dsBrowse);
    }
    // A numeric column has no cap of its own but takes one when it is given.
    FieldColumn dd("DD");
    dd.setEditorLength(3);
    grid->setColumns({FieldColumn("NAME"), dd});
    clickCell(*grid->view(), 1, 1);
    // With a cap of 3, only "123" of the typed "12345" gets in, and that is what is stored.
    typeText("12345");
    auto* editor = qobject_cast<QLineEdit*>(focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "123");
    pressKey(Qt::Key_Up);
    EXPECT_EQ(stored()[1].dd, "123");
}

TEST_F(DataGridTest, VisibilityAndWidthSetWhileTheDatasetIsClosedSurviveItsOpening) {
    open(2);
    table->close();
    // Columns set while the table is closed are kept until it opens.
    grid->setColumns({FieldColumn("NAME"), FieldColumn("DD"), FieldColumn("AMOUNT")});
    grid->setColumnVisible("DD", false);
    grid->setColumnWidth("AMOUNT", 77);
    EXPECT_FALSE(grid->isColumnVisible("DD"));
    table->open();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_FALSE(grid->isColumnVisible("DD"));
    EXPECT_TRUE(grid->isColumnVisible("NAME"));
    EXPECT_FALSE(grid->column("DD")->visible());
    EXPECT_EQ(grid->columnWidth("AMOUNT"), 77);
    // Settings made while open last through closing and opening again too.
    grid->setColumnVisible("DD", true);
    grid->setColumnVisible("NAME", false);
    table->close();
    table->open();
    EXPECT_TRUE(grid->isColumnVisible("DD"));
    EXPECT_FALSE(grid->isColumnVisible("NAME"));
    EXPECT_EQ(grid->columnWidth("AMOUNT"), 77);
}

TEST_F(DataGridTest, PressOnAnotherRowInAColumnScrolledSidewaysLandsInThatCell) {
    open(3);
    // The column positions below rely on the right-to-left layout.
    ASSERT_TRUE(grid->view()->isRightToLeft());
    grid->setColumnWidth("NAME", 300);
    grid->setColumnWidth("DD", 300);
    grid->setColumnWidth("AMOUNT", 300);
    QCoreApplication::processEvents();
    clickCell(*grid->view(), 0, kName);
    ASSERT_EQ(grid->currentColumn(), kName);
    // Scroll until the current column is out of sight and AMOUNT is in full view.
    QScrollBar* sideways = grid->view()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    const QRect viewport = grid->view()->viewport()->rect();
    ASSERT_FALSE(viewport.intersects(grid->view()->visualRect(grid->model()->index(0, kName))));
    ASSERT_TRUE(viewport.contains(grid->view()->visualRect(grid->model()->index(1, kAmount))));
    // The scroll position is recorded, so the click can be checked not to scroll the view.
    const int scrolled = sideways->value();
    clickCell(*grid->view(), 1, kAmount);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(grid->view()->currentIndex(), grid->model()->index(1, kAmount));
    EXPECT_EQ(sideways->value(), scrolled);
    // The same from the middle column, onto a third row.
    clickCell(*grid->view(), 2, kDd);
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_EQ(grid->view()->currentIndex(), grid->model()->index(2, kDd));
}

// A grid shown as a window of its own is hidden while it is being destroyed, and its views then
// lay out again; they must no longer reach back into the grid, which is half gone by then (the
// sanitizers of the test build stop the test at such a call).
TEST_F(DataGridTest, GridShownOnItsOwnGoesAwayCleanly) {
    writeDbf(path(), kWorkerColumns, workerRows(3));
    table = dataset_test::declaredTable(folder, "W.DBF", "DSKWOR1");
    source.setDataSet(table.get());
    // A grid with no parent is a window of its own.
    auto alone = std::make_unique<DataGrid>();
    alone->setDataSource(&source);
    // Two frozen columns, so the frozen view also exists when the grid is destroyed.
    alone->setFrozenColumnCount(2);
    alone->resize(640, 400);
    alone->show();
    table->open();
    EXPECT_EQ(alone->model()->rowCount(), 3);
    // The grid is destroyed while shown. The table and its records must come through untouched.
    alone.reset();
    EXPECT_EQ(table->recordCount(), 3);
}

}  // namespace
