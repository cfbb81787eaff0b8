// The worker grid driven by keys alone, as a clerk works: mending a refused value where the
// message left the caret (frozen and scrolling columns alike), Enter and Tab moving through the
// cells in reading order, and Ctrl+F reaching the search box. What was typed is read back from
// the files by python3-dbfread.
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "dataset/field.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/search_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>

#include <map>

namespace editor::test {
namespace {

using dataset::dsBrowse;
using dataset::dsEdit;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class WindowKeys : public ::testing::Test {
protected:
    void open(const char* sample = "layout1") {
        win.reset();
        list = std::make_unique<SampleList>(sample);
        before = readStoredList(list->folder());
        win = std::make_unique<OpenWindow>(list->workerFile());
    }
    grids::DataGrid& grid() const { return win->workers(); }
    QString cellText(int row, const char* field) const {
        return grid().model()->index(row, columnOf(grid(), field)).data().toString();
    }
    // The field of the grid's current cell.
    QString currentField() const {
        const int column = grid().currentColumn();
        return column < 0 ? QString() : grid().model()->column(column).fieldName();
    }
    // The in-place editor that has the keyboard, or null.
    static QLineEdit* focusedEditor() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor != nullptr && editor->parentWidget() != nullptr &&
                       qobject_cast<grids::DataGridView*>(editor->parentWidget()->parentWidget()) != nullptr
                   ? editor
                   : nullptr;
    }
    // The shown columns in the order a reader meets them, right to left.
    QStringList readingOrder() const {
        QStringList names;
        for (const QString& name : grid().visualColumnOrder())
            if (grid().isColumnVisible(name)) names << name;
        return names;
    }

    BoxAnswerer boxes;
    std::unique_ptr<SampleList> list;
    Json before;
    std::unique_ptr<OpenWindow> win;
};

// A refused value leaves the caret in its cell with the text selected: typing replaces it, and
// Ctrl+A selects it again. The national code lies in a frozen column, the issue date scrolls.
TEST_F(WindowKeys, RefusedValueIsMendedInItsCellFrozenOrScrolling) {
    struct Case {
        const char* field;
        const char* wrong;
        const char* right;
        const char* message;
        bool selectAllFirst;
    };
    const Case cases[] = {
        {"DSW_IDATE", "13991340", "13990115", "تاريخ اشتباه است.", true},
        {"PER_NATCOD", "0013542418", "0013542419", "شماره ملي اشتباه است.", true},
        {"PER_NATCOD", "0013542418", "0013542419", "شماره ملي اشتباه است.", false},
        {"DSW_IDATE", "13991340", "13990115", "تاريخ اشتباه است.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.selectAllFirst ? " with Ctrl+A" : " typed over"));
        open();
        clickCell(grid(), 2, c.field);
        boxes.expect("OK");
        typeText(u(c.wrong));
        pressKey(Qt::Key_Return);
        const SeenBoxes seen = boxes.takeSeen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, u(c.message));
        reactivate(win->window());

        QLineEdit* editor = focusedEditor();
        ASSERT_NE(editor, nullptr) << "the caret is not in the refused cell";
        EXPECT_EQ(editor->text(), u(c.wrong));
        EXPECT_EQ(editor->selectedText(), u(c.wrong));
        EXPECT_EQ(grid().currentRow(), 2);
        EXPECT_EQ(currentField(), c.field);
        if (c.selectAllFirst) {
            editor->deselect();
            pressKey(Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(focusedEditor(), editor);
            EXPECT_EQ(editor->selectedText(), u(c.wrong));
            EXPECT_TRUE(grid().view()->selectionModel()->selectedRows().isEmpty());
        }
        typeText(u(c.right));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
        EXPECT_EQ(cellText(2, c.field), u(c.right));
        EXPECT_FALSE(grid().isEditing());
        // The row is written when it is left.
        pressKey(Qt::Key_Up);
        EXPECT_EQ(win->workerTable().state(), dsBrowse);
        Json expected = before;
        expected["workers"][2][c.field] = c.right;
        EXPECT_EQ(differences(readStoredList(list->folder()), expected), "[]");
    }
}

// Enter writes the cell and goes on to the next column in reading order, from the last column to
// the first of the next row; Tab goes the same way and Shift+Tab back, and neither leaves the grid.
TEST_F(WindowKeys, EnterAndTabGoThroughTheCellsInReadingOrder) {
    open();
    const QStringList order = readingOrder();
    ASSERT_EQ(order.mid(0, 5), (QStringList{"PER_NATCOD", "DSW_FNAME", "DSW_LNAME", "DSW_ID1", "DSW_SDATE"}));
    clickCell(grid(), 1, "DSW_LNAME");
    // Typed and committed with Enter: the value stays, the caret goes one column on.
    typeText(u("ناصري"));
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(grid().isEditing());
    EXPECT_EQ(cellText(1, "DSW_LNAME"), u("ناصري"));
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(currentField(), "DSW_ID1");
    // Enter on a cell nobody typed into moves on as well, out of the frozen columns.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(currentField(), "DSW_SDATE");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(currentField(), "DSW_EDATE");
    typeText("14030827");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(cellText(1, "DSW_EDATE"), "14030827");
    // The cell shows it as a date; the field, editing and copying keep the eight digits.
    grids::DrawCellParams drawn;
    drawn.text = cellText(1, "DSW_EDATE");
    grid().onAdvDrawDataCell(grid(), {1, grid().column("DSW_EDATE"), &win->workerTable().fieldByName("DSW_EDATE")}, drawn);
    EXPECT_EQ(drawn.text, "1403/08/27");
    EXPECT_EQ(currentField(), "DSW_DD");
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    // A date cell copies as the eight digits the file stores.
    pressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "14030827");
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(currentField(), "DSW_SDATE");
    EXPECT_EQ(QApplication::focusWidget(), grid().view());

    // From the last column Enter goes to the first column of the next row, writing the row it left.
    clickCell(grid(), 1, order.last().toLatin1().constData());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(currentField(), order.first());
    EXPECT_EQ(win->workerTable().state(), dsBrowse);
    Json expected = before;
    expected["workers"][1]["DSW_LNAME"] = storedIranSystem("ناصري");
    expected["workers"][1]["DSW_EDATE"] = "14030827";
    EXPECT_EQ(differences(readStoredList(list->folder()), expected), "[]");
    // And Shift+Tab from the first column back to the last column of the row above.
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(currentField(), order.last());
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
}

// A new worker filled in with the keyboard alone, value and Enter in reading order: leaving its
// last column writes it, it stays in the row where it was typed, and the caret is on the row
// the key asked for.
TEST_F(WindowKeys, NewWorkerTypedWithEnterIsSavedWhereItWasTyped) {
    open();
    const std::map<QString, QString> typed = {
        {"PER_NATCOD", "0013542419"}, {"DSW_FNAME", u("علي")},      {"DSW_LNAME", u("رضايي")},
        {"DSW_ID1", "12345678"},      {"DSW_DD", "30"},             {"DSW_ROOZ", "500000"},
        {"DSW_DNAME", u("حسن")},      {"DSW_IDNO", "4567"},         {"DSW_IDATE", "1399/01/15"},
        {"DSW_BDATE", "13700520"},    {"DSW_SEX", u("مرد")},        {"DSW_JOB", "311301"},
    };
    clickCell(grid(), 4, "DSW_LNAME");
    const QString below = cellText(4, "DSW_LNAME");
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(grid().currentRow(), 4);
    EXPECT_EQ(currentField(), "PER_NATCOD");
    for (const QString& field : readingOrder()) {
        SCOPED_TRACE(field.toStdString());
        ASSERT_EQ(currentField(), field);
        if (const auto value = typed.find(field); value != typed.end()) typeText(value->second);
        pressKey(Qt::Key_Return);
        ASSERT_EQ(boxes.takeSeen(), SeenBoxes{});
    }
    EXPECT_EQ(win->workerTable().state(), dsBrowse);
    EXPECT_EQ(cellText(4, "DSW_LNAME"), u("رضايي"));
    EXPECT_EQ(cellText(5, "DSW_LNAME"), below);
    EXPECT_EQ(grid().currentRow(), 5);
    EXPECT_EQ(currentField(), readingOrder().first());
    // In the file the new worker is the last record, counted in the header.
    const Json after = readStoredList(list->folder());
    ASSERT_EQ(after["workers"].size(), before["workers"].size() + 1);
    EXPECT_EQ(after["workers"].back()["PER_NATCOD"], "0013542419");
    EXPECT_EQ(after["workers"].back()["DSW_MAH"], 15000000);
    EXPECT_EQ(grid().model()->index(4, 0).model()->headerData(4, Qt::Vertical).toString(),
              QString::number(after["workers"].size()));
    EXPECT_EQ(checkTotals(list->folder()), "consistent");
}

// Ctrl+F puts the caret into the search box; Esc there gives the grid the keys back.
TEST_F(WindowKeys, CtrlFReachesTheSearchBox) {
    open();
    clickCell(grid(), 3, "DSW_FNAME");
    pressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid().searchPanel()->editor());
    typeText(cellText(7, "DSW_LNAME"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid().currentRow(), 7);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), grid().view());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid().view());
}

// The messages a clerk meets while working are Persian, whole, and name the field by its label.
TEST_F(WindowKeys, MessagesAClerkMeetsAreInTheClerksWords) {
    open();
    // A new worker left without an insurance number.
    clickCell(grid(), 2, "DSW_FNAME");
    pressKey(Qt::Key_Insert);
    typeText("0013542419");
    pressKey(Qt::Key_Return);
    boxes.expect("OK");
    pressKey(Qt::Key_Up);
    SeenBoxes seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, u("«\u2068شماره بيمه\u2069» خالي است؛ مقدار آن را وارد كنيد."));
    reactivate(win->window());
    EXPECT_EQ(currentField(), "DSW_ID1");
    EXPECT_EQ(QApplication::focusWidget(), grid().view());
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(win->workerTable().state(), dsBrowse);

    // A row another program is changing.
    PeerProgram peer;
    ASSERT_EQ(peer.send("open " + list->workerFile()), "ok");
    ASSERT_EQ(peer.send("lock 4"), "ok");
    for (const char* field : {"DSW_OCP", "DSW_FNAME"}) {  // a scrolling and a frozen column
        SCOPED_TRACE(field);
        clickCell(grid(), 3, field);
        boxes.expect("OK");
        typeText(u("راننده"));
        seen = boxes.takeSeen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, u("اين رديف را برنامه ديگري در دست ويرايش دارد؛ پس از پايان كار آن برنامه دوباره امتحان كنيد."));
        reactivate(win->window());
        EXPECT_EQ(win->workerTable().state(), dsBrowse);
        // The keys are the grid's again, on the cell the clerk was typing into.
        EXPECT_EQ(QApplication::focusWidget(), grid().view());
        EXPECT_EQ(currentField(), field);
    }

    // A table another program holds open while a row is deleted.
    ASSERT_EQ(peer.send("cancel"), "ok");
    clickCell(grid(), 5, "DSW_OCP");
    boxes.expect("Yes");
    boxes.expect("OK");
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, u("تا برنامه ديگري اين فايل را باز دارد اين كار انجام نمي شود؛ آن برنامه را ببنديد و دوباره امتحان كنيد."));
    EXPECT_EQ(differences(readStoredList(list->folder()), before), "[]");
}

}  // namespace
}  // namespace editor::test
