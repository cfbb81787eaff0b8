// VerticalDataGrid offscreen on a real one-row DBF table: labels and values, editing a value
// as a user would and what reaches the file with the next post, Tab between rows and no tab
// stop, update-only operations, the hooks, the clipboard and rows by field name.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "dataset/dbf_table.h"
#include "grid_test_support.h"
#include "grids/vertical_data_grid.h"
#include "qt_test_app.h"

namespace {

using namespace grids;
using namespace grids_test;
using dataset::dsBrowse;
using dataset::dsEdit;
using dataset_test::kWorkerColumns;
using dataset_test::TempFolder;
using dataset_test::workerRows;
using dataset_test::writeDbf;

// These are the field rows of the default layout, in the file's column order.
constexpr int kName = 0;
constexpr int kDd = 1;
constexpr int kAmount = 2;
constexpr int kLabel = FieldRowsModel::kLabelColumn;
constexpr int kValue = FieldRowsModel::kValueColumn;

class VerticalDataGridTest : public ::testing::Test {
protected:
    // The DD display label is set before the grid is attached so its long text is what gets
    // wrapped. The grid gets its data source before the table opens, so it sees the opening. The
    // window must be active so that simulated keys reach the focus widget.
    void open(int rows = 1) {
        writeDbf(path(), kWorkerColumns, workerRows(rows));
        table = dataset_test::declaredTable(folder, "K.DBF", "DSKKAR1");
        table->fieldByName("DD").setDisplayLabel("تعداد روزهاي كاركرد بيمه شدگان در اين ماه");
        source.setDataSet(table.get());
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        grid = new VerticalDataGrid(window.get());
        after = new QLineEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(grid, 1);
        layout->addWidget(after);
        grid->setErrorHandler(errors.handler());
        grid->setDataSource(&source);
        table->open();
        window->resize(300, 500);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
    }
    std::filesystem::path path() const { return folder.path() / "K.DBF"; }
    // Reads the file itself, so it shows only what has been posted.
    std::vector<StoredWorker> stored() const { return storedWorkers(path()); }
    // Reads what the grid's model shows, which includes values not yet posted.
    QString value(int row) const { return grid->model()->index(row, kValue).data().toString(); }
    void clickValue(int row) { clickCell(*grid, row, kValue); }

    TempFolder folder;
    std::unique_ptr<dataset::DbfTable> table;
    dataset::DataSource source{"dsDSKKAR"};
    std::unique_ptr<QWidget> window;
    VerticalDataGrid* grid = nullptr;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    ErrorLog errors;
};

TEST_F(VerticalDataGridTest, ShowsLabelsBesideValuesWithWrappedLabelsInFittedRows) {
    open();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(kName, kLabel).data().toString(), "NAME");
    EXPECT_EQ(grid->model()->index(kDd, kLabel).data().toString(),
              QString::fromUtf8("تعداد روزهاي كاركرد بيمه شدگان در اين ماه"));
    EXPECT_EQ((QStringList{value(kName), value(kDd), value(kAmount)}), (QStringList{"A", "1", "100"}));
    // 120 is the label column's width when nothing has set it.
    EXPECT_EQ(grid->labelColumnWidth(), 120);
    // The long label wraps onto several lines and its row grows to hold them.
    EXPECT_GT(grid->rowHeight(kDd), 2 * grid->rowHeight(kName) - 4);
    // Widening the label column lets the label take fewer lines.
    const int wrapped = grid->rowHeight(kDd);
    // A wider label column fits more words per line, so the wrapped label needs fewer lines and
    // the row shrinks.
    grid->setLabelColumnWidth(260);
    EXPECT_LT(grid->rowHeight(kDd), wrapped);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(kName, kLabel)).testFlag(Qt::ItemIsEditable));
}

TEST_F(VerticalDataGridTest, TypedValuesReachTheFileWithTheNextPostAndPendingTextIsWritten) {
    open();
    clickValue(kDd);
    // The Persian digits are typed and come out as "27" in the model and the file.
    typeText(QString::fromUtf8("۲۷"));
    // Return puts the table in edit state but leaves the file unchanged until a post.
    pressKey(Qt::Key_Return);  // writes the value and goes on to the next row
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->currentFieldRow(), kAmount);
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(value(kDd), "27");
    pressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentFieldRow(), kDd);
    EXPECT_EQ(stored()[0].dd, "1");
    // Text still in the editor when the row is posted goes with it.
    clickValue(kName);
    typeText("Q");
    ASSERT_TRUE(grid->isEditing());
    // Posting while the NAME editor is open writes its "Q" together with the earlier "27", and
    // closes the editor.
    table->post();
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(stored()[0].dd, "27");
    EXPECT_EQ(stored()[0].name, "Q");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(VerticalDataGridTest, EscapeTakesBackTheValueThenCancelsTheRecord) {
    open();
    clickValue(kName);
    typeText("zz");
    // The first Escape only throws away the editor's text; the record stays in edit.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(value(kName), "A");
    typeText("yy");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(value(kName), "yy");
    // After a value has been accepted, Escape cancels the whole record and NAME shows "A" again.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(value(kName), "A");
}

TEST_F(VerticalDataGridTest, TabMovesBetweenRowsAndTheGridIsNoTabStop) {
    open();
    clickValue(kName);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(grid->currentFieldRow(), kDd);
    typeText("9");
    pressKey(Qt::Key_Tab);  // writes the value, then moves on
    EXPECT_EQ(grid->currentFieldRow(), kAmount);
    EXPECT_EQ(value(kDd), "9");
    // Shift is passed with Backtab because that is how a real Shift+Tab arrives.
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentFieldRow(), kDd);
    grid->setRowVisible("DD", false);
    grid->setCurrentFieldRow("NAME");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(grid->currentFieldRow(), kAmount);  // a hidden row is skipped
    // Between controls Tab skips the grid.
    EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);
    before->setFocus();
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(focusWidget(), after);
}

TEST_F(VerticalDataGridTest, UpdateOnlyGridNeitherInsertsNorDeletes) {
    // With two records, Insert and Ctrl+Delete change nothing. Three Down presses from NAME stop
    // at AMOUNT and never move the grid to record 2.
    open(2);
    clickValue(kName);
    pressKey(Qt::Key_Insert);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->recNo(), 1);
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_FALSE(stored()[0].deleted);
    EXPECT_EQ(grid->currentFieldRow(), kAmount);
}

TEST_F(VerticalDataGridTest, HooksSeeKeysAndCellsAndTheAlignmentIsUsed) {
    open();
    std::vector<int> keys;
    // The key is passed by reference, and setting it to 0 swallows it. The Control press is
    // skipped because pressing the modifier itself reaches the hook. The typed "w" arrives as the
    // key code 'W'.
    grid->onKeyDown = [&](QWidget& sender, int& key, Qt::KeyboardModifiers shift) {
        EXPECT_EQ(&sender, grid);
        if (key == Qt::Key_Control) return;
        keys.push_back(key);
        if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) key = 0;
        if (key == Qt::Key_Tab) key = 0;
    };
    std::set<std::string> drawn;
    grid->onAdvDrawDataCell = [&](QWidget&, const GridCell& cell, DrawCellParams& params) {
        ASSERT_NE(cell.field, nullptr);
        drawn.insert(cell.field->fieldName());
        EXPECT_EQ(cell.row, grid->fieldRowIndex(QString::fromStdString(cell.field->fieldName())));
        // AlignAbsolute keeps left as left and right as right even in a right-to-left layout.
        if (cell.field->fieldName() == "AMOUNT") params.alignment = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
        else params.alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    };
    clickValue(kName);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(grid->currentFieldRow(), kName);  // stopped by the hook
    typeText("w");
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ((std::vector<int>{Qt::Key_Tab, 'W', Qt::Key_Delete}), keys);
    pressKey(Qt::Key_Escape);
    // The value column is widened so that left or right text sits well past the 20-pixel bounds
    // checked below.
    grid->setColumnWidth(kValue, 140);
    grid->viewport()->update();
    const QImage image = grid->viewport()->grab().toImage();
    EXPECT_EQ(drawn, (std::set<std::string>{"NAME", "DD", "AMOUNT"}));
    // Takes the mean x of dark pixels (gray below 100) inside a value cell, without its edge
    // pixels, minus the cell's centre. A negative result means the text leans left; a cell with no
    // ink gives 0.
    auto inkCentre = [&](int row) {
        const QRect rect = grid->visualRect(grid->model()->index(row, kValue)) & image.rect();
        long sum = 0, count = 0;
        for (int y = rect.top() + 1; y < rect.bottom(); ++y)
            for (int x = rect.left() + 2; x < rect.right() - 1; ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    sum += x;
                    ++count;
                }
        return count > 0 ? static_cast<int>(sum / count) - rect.center().x() : 0;
    };
    EXPECT_LT(inkCentre(kAmount), -20);
    EXPECT_GT(inkCentre(kDd), 20);
}

TEST_F(VerticalDataGridTest, ClipboardCutCopyAndPasteTheCurrentValue) {
    open();
    clickValue(kAmount);
    pressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "100");
    clickValue(kName);
    // Ctrl+X copies the value and also empties it in the record.
    pressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "A");
    EXPECT_EQ(value(kName), "");
    // Only the first line of the clipboard text is pasted into the single value.
    QApplication::clipboard()->setText(QStringLiteral("4321\r\nignored"));
    clickValue(kAmount);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(value(kAmount), "4321");
    table->post();
    EXPECT_EQ(stored()[0].amount, "4321");
    EXPECT_EQ(stored()[0].name, "");
}

TEST_F(VerticalDataGridTest, RowsByFieldNameWithLabelsAlignmentAndVisibility) {
    open();
    FieldColumn amount("AMOUNT");
    amount.setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FieldColumn name("NAME");
    name.setTitle("Name");
    // A field the table lacks still gets a row, shown empty and not editable.
    grid->setRows({amount, name, FieldColumn("MISSING")});
    EXPECT_EQ(grid->fieldRowCount(), 3);
    // Field names are looked up regardless of case.
    EXPECT_EQ(grid->fieldRowIndex("name"), 1);
    EXPECT_EQ(grid->model()->index(1, kLabel).data().toString(), "Name");
    EXPECT_EQ(grid->model()->index(0, kLabel).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(value(0), "100");
    EXPECT_EQ(value(2), "");
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(2, kValue)).testFlag(Qt::ItemIsEditable));
    grid->setRowVisible("NAME", false);
    EXPECT_FALSE(grid->isRowVisible("NAME"));
    EXPECT_TRUE(grid->isRowHidden(1));
    grid->setColumnWidth(0, 90);
    grid->setColumnWidth(1, 90);
    grid->setLabelColumnWidth(90);
    EXPECT_EQ(grid->labelColumnWidth(), 90);
    // The value column takes the rest of the grid, whatever it was set to: nothing is cut at the
    // edge or hidden behind a scroll bar.
    EXPECT_EQ(grid->columnWidth(1), grid->viewport()->width() - 90);
    // Column 0 ends at the viewport's right edge, so the label column sits on the right with the
    // value column filling the space before it.
    EXPECT_EQ(grid->columnViewportPosition(0) + grid->columnWidth(0), grid->viewport()->width());
}

TEST_F(VerticalDataGridTest, AnEmptyTableShowsLabelsWithoutValuesToEdit) {
    // With no records the three label rows still show, but values are empty and not editable, and
    // typing does not put the table into edit.
    open(0);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(value(kName), "");
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(kName, kValue)).testFlag(Qt::ItemIsEditable));
    clickValue(kName);
    typeText("x");
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_FALSE(grid->isEditing());
}

TEST_F(VerticalDataGridTest, EditorLengthOfARowComesBeforeTheFieldsSize) {
    open();
    struct Case {
        int editorLength;
        int typedKept;
    };
    // An editor length of 0 falls back to NAME's size of 10. A length of 12 keeps 12 characters. A
    // length of -1 sets no limit, so all 16 typed characters stay.
    const Case cases[] = {{0, 10}, {12, 12}, {-1, 16}};
    for (const Case& c : cases) {
        FieldColumn name("NAME");
        name.setEditorLength(c.editorLength);
        grid->setRows({FieldColumn("DD"), name});
        clickValue(1);
        typeText(QString(16, QLatin1Char('5')));
        auto* editor = qobject_cast<QLineEdit*>(focusWidget());
        ASSERT_NE(editor, nullptr) << c.editorLength;
        EXPECT_EQ(editor->text().size(), c.typedKept) << c.editorLength;
        // Two Escapes leave the grid out of editing before the next case sets the rows again.
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(grid->isEditing());
    }
}

// Visibility set while the table is closed must still hold once it opens. Changes made while it is
// open must survive a close and reopen.
TEST_F(VerticalDataGridTest, VisibilitySetWhileTheDatasetIsClosedSurvivesItsOpening) {
    open();
    table->close();
    grid->setRows({FieldColumn("NAME"), FieldColumn("DD"), FieldColumn("AMOUNT")});
    grid->setRowVisible("DD", false);
    table->open();
    EXPECT_EQ(value(kName), "A");
    EXPECT_FALSE(grid->isRowVisible("DD"));
    EXPECT_TRUE(grid->isRowVisible("AMOUNT"));
    EXPECT_FALSE(grid->fieldRow("DD")->visible());
    grid->setRowVisible("DD", true);
    grid->setRowVisible("AMOUNT", false);
    table->close();
    table->open();
    EXPECT_TRUE(grid->isRowVisible("DD"));
    EXPECT_FALSE(grid->isRowVisible("AMOUNT"));
}

}  // namespace
