// The real window on a list longer than the rows its worker grid reads before the first screen:
// the rest of the rows follow in the event loop, and whatever the clerk does before that (Ctrl+End,
// a search, a delete, going to a worker another program appended) meets the whole list.
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "dataset/data_source.h"
#include "dataset/dbf_table.h"
#include "dataset/field.h"
#include "editor/list/list_generator.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/search_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>

namespace editor::test {
namespace {

// More workers than the grid reads before its first screen.
constexpr int kWorkers = 2600;

// The list written by the generator into a temporary folder.
class LongList {
public:
    LongList() { writeSampleList(m_folder.folder(), {.workers = kWorkers, .seed = 19}); }
    std::string folder() const { return m_folder.folder(); }
    std::string workerFile() const { return m_folder.file("DSKWOR00.DBF"); }

private:
    TempFolder m_folder{"ليست بلند"};
};

// The window made and shown, the event loop not yet run: the list is open and nothing queued
// after the first screen has happened.
class ShownWindow {
public:
    explicit ShownWindow(const std::string& listFile) : m_window(QString::fromStdString(listFile)) {
        m_window.show();
        m_grid = m_window.findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
    }
    EditorWindow& window() { return m_window; }
    grids::DataGrid& grid() const { return *m_grid; }
    grids::RecordTableModel& model() const { return *m_grid->model(); }
    bool runEventLoopUntilWhole() {
        return QTest::qWaitFor([&] { return model().rowMapFinished(); });
    }

private:
    EditorWindow m_window;
    grids::DataGrid* m_grid = nullptr;
};

// Every row shows the record after the row before, from the first to `last`: nothing missing,
// nothing twice.
void expectRowsInRecordOrder(const grids::RecordTableModel& model, int last) {
    ASSERT_EQ(model.rowCount(), last);
    int wrong = 0;
    for (int row = 0; row < model.rowCount(); ++row) wrong += model.recNoAt(row) != row + 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

// Counts the paints of the worker grid's rows made while its row map was still partial.
class PartialPaints : public QObject {
public:
    explicit PartialPaints(const grids::DataGrid& grid) : m_grid(grid) { grid.view()->viewport()->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_grid.model()->rowMapFinished()) ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    const grids::DataGrid& m_grid;
    int m_count = 0;
};

TEST(WindowLongList, TheFirstScreenIsDrawnBeforeTheRestOfTheRowsIsRead) {
    const LongList list;
    ShownWindow shown(list.workerFile());
    grids::RecordTableModel& model = shown.model();
    const PartialPaints partialPaints(shown.grid());
    EXPECT_FALSE(model.rowMapFinished());
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LT(model.rowCount(), kWorkers);
    EXPECT_EQ(shown.grid().currentRow(), 0);

    ASSERT_TRUE(shown.runEventLoopUntilWhole());
    // The event loop drew the first screen from the first rows, then read the rest.
    EXPECT_GE(partialPaints.count(), 1);
    expectRowsInRecordOrder(model, kWorkers);
    EXPECT_EQ(shown.grid().currentRow(), 0);
    grids::DataGridView& view = *shown.grid().view();
    EXPECT_EQ(view.verticalHeader()->count(), kWorkers);
    // Scrolled to the end, the last worker is in sight.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QRect last = view.visualRect(model.index(kWorkers - 1, shown.grid().columnIndex(QStringLiteral("DSW_LNAME"))));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), view.viewport()->height());
}

// What the clerk does before the rest of the rows is read, and what the grid shows after it.
struct EarlyAction {
    const char* what;
    std::function<void(const LongList&, ShownWindow&)> act;
    int rowsAfter;
    int currentRecNo;
};

void keyToGrid(ShownWindow& shown, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(shown.grid().view(), key, modifiers);
}

// Another program (here a second table object, which the engine shares the file with as with
// another process) appends a worker with the national code given.
void appendElsewhere(const std::string& file, const std::string& nationalCode) {
    dataset::DbfTable other("OTHER");
    other.setTableName(file);
    other.open();
    other.append();
    other.fieldByName("PER_NATCOD").setAsString(nationalCode);
    other.post();
    other.close();
}

TEST(WindowLongList, WhatTheClerkDoesBeforeTheRestIsReadMeetsTheWholeList) {
    const EarlyAction kActions[] = {
        {"Ctrl+End", [](const LongList&, ShownWindow& shown) { keyToGrid(shown, Qt::Key_End, Qt::ControlModifier); },
         kWorkers, kWorkers},
        {"a search for the last worker's national code",
         [](const LongList& list, ShownWindow& shown) {
             const Json workers = readStoredList(list.folder())["workers"];
             grids::SearchPanel& panel = *shown.grid().searchPanel();
             panel.setText(QString::fromStdString(workers.back()["PER_NATCOD"].get<std::string>()));
             QTest::keyClick(panel.editor(), Qt::Key_Return);
         },
         kWorkers, kWorkers},
        {"Ctrl+Delete of the first worker, answered Yes",
         [](const LongList&, ShownWindow& shown) {
             BoxAnswerer boxes;
             boxes.expect("Yes");
             keyToGrid(shown, Qt::Key_Delete, Qt::ControlModifier);
             EXPECT_EQ(boxes.takeSeen().size(), 1u);
         },
         // Packed, every worker behind the first moves up a number.
         kWorkers - 1, 1},
        {"Ctrl+End after another program appended a worker",
         [](const LongList& list, ShownWindow& shown) {
             appendElsewhere(list.workerFile(), "0012345679");
             keyToGrid(shown, Qt::Key_End, Qt::ControlModifier);
         },
         kWorkers + 1, kWorkers + 1},
    };
    for (const EarlyAction& action : kActions) {
        SCOPED_TRACE(action.what);
        const LongList list;
        ShownWindow shown(list.workerFile());
        ASSERT_FALSE(shown.model().rowMapFinished());
        action.act(list, shown);
        const grids::RecordTableModel& model = shown.model();
        EXPECT_TRUE(model.rowMapFinished());
        expectRowsInRecordOrder(model, action.rowsAfter);
        EXPECT_EQ(model.recNoAt(shown.grid().currentRow()), action.currentRecNo);
        EXPECT_EQ(shown.grid().dataSource()->dataSet()->recNo(), action.currentRecNo);
        // Nothing left for the event loop changes the rows again.
        ASSERT_TRUE(shown.runEventLoopUntilWhole());
        settle();
        expectRowsInRecordOrder(model, action.rowsAfter);
        EXPECT_EQ(static_cast<int>(readStoredList(list.folder())["workers"].size()), action.rowsAfter);
    }
}

}  // namespace
}  // namespace editor::test
