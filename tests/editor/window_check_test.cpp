// The list check in the real window, offscreen: a list that opens with a header its rows do not
// add up to says so in the findings panel once drawn, without a box and without taking the
// keyboard from the grid; F9 lists every finding and Enter or a double-click goes to its cell;
// the recount asks, writes the header as python3-dbfread then reads it, and is refused while
// another program holds the header.
#include "window_test_support.h"

#include "editor/list/list_generator.h"
#include "editor/list/list_writer.h"
#include "editor/list_check_actions.h"
#include "editor/list_check_panel.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/vertical_data_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTreeView>

namespace editor::test {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

ListCheckPanel& panelOf(QWidget& window) {
    auto* panel = static_cast<ListCheckPanel*>(window.findChild<QFrame*>(QStringLiteral("pCheck")));
    if (panel == nullptr) throw std::runtime_error("the window has no findings panel");
    return *panel;
}

ListCheckActions& checksOf(QWidget& window) {
    auto* checks = dynamic_cast<ListCheckActions*>(window.findChild<QObject*>(QStringLiteral("listChecks")));
    if (checks == nullptr) throw std::runtime_error("the window has no list check");
    return *checks;
}

// The panel's findings as "code@row:field".
std::vector<std::string> shownFindings(const ListCheckPanel& panel) {
    std::vector<std::string> found;
    for (int i = 0; i < panel.findingCount(); ++i) {
        const Finding& f = panel.finding(i);
        found.push_back(std::string(f.code) + "@" + (f.row ? std::to_string(*f.row) : "-") + ":" + f.field);
    }
    return found;
}

bool focusIsIn(const QWidget& widget) {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &widget || widget.isAncestorOf(focus));
}

// A list of twenty workers, written into a folder of its own; change plants faults first.
class WrittenList {
public:
    explicit WrittenList(const std::function<void(ListContents&)>& change = nullptr) : m_folder("ليست آبان") {
        ListContents list = generateSampleList({.workers = 20, .seed = 42, .year = 1403, .month = 7});
        setHeaderTotals(list);
        if (change) change(list);
        writeListFiles(m_folder.folder(), {}, list.header, list.workers);
    }
    std::string folder() const { return m_folder.folder(); }
    std::string workerFile() const { return m_folder.file("DSKWOR00.DBF"); }
    std::string headerFile() const { return m_folder.file("DSKKAR00.DBF"); }

private:
    TempFolder m_folder;
};

void plantHeaderDrift(ListContents& list) {
    list.header["DSK_NUM"] = std::int64_t{19};
    list.header["DSK_TMAH"] = std::get<std::int64_t>(list.header["DSK_TMAH"]) + 5;
}

bool waitUntilChecked(QWidget& window) {
    return QTest::qWaitFor([&] { return !checksOf(window).checking(); }, 10000);
}

class WindowCheck : public ::testing::Test {
protected:
    BoxAnswerer boxes;
};

TEST_F(WindowCheck, AHeaderThatDoesNotAddUpIsSaidInThePanelOnceTheListIsDrawn) {
    const WrittenList list(plantHeaderDrift);
    EditorWindow window(QString::fromStdString(list.workerFile()));
    window.show();
    // Opening does not wait for the check: it starts after the first screen is drawn.
    ListCheckPanel& panel = panelOf(window);
    EXPECT_FALSE(checksOf(window).checking());
    EXPECT_FALSE(panel.isVisible());
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* workers = window.findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 10000));

    EXPECT_EQ(panel.heading(), u("سرليست با رديف ها برابر نيست؛ «شمارش دوباره جمع ها» آن را درست مي كند"));
    EXPECT_EQ(shownFindings(panel),
              (std::vector<std::string>{"header-total-mismatch@-:DSK_NUM", "header-total-mismatch@-:DSK_TMAH"}));
    EXPECT_TRUE(focusIsIn(*workers));
    EXPECT_TRUE(boxes.takeSeen().empty());
}

TEST_F(WindowCheck, AListThatAddsUpOpensWithoutThePanel) {
    SampleList sample("layout1");
    OpenWindow win(sample.workerFile());
    ASSERT_TRUE(waitUntilChecked(win.window()));
    settle();
    EXPECT_FALSE(panelOf(win.window()).isVisible());
    EXPECT_TRUE(focusIsIn(win.workers()));
    EXPECT_TRUE(boxes.takeSeen().empty());
}

TEST_F(WindowCheck, F9ListsEveryFindingAndEnterOrADoubleClickGoesToItsCell) {
    const WrittenList list([](ListContents& l) {
        l.workers[2]["DSW_SEX"] = std::string();
        l.workers[7]["PER_NATCOD"] = std::string("1234567890");
        l.header["DSK_TTOTL"] = std::int64_t{1};
    });
    OpenWindow win(list.workerFile());
    ASSERT_TRUE(waitUntilChecked(win.window()));
    settle();
    win.workers().setFocus();
    pressKey(Qt::Key_F9);
    ListCheckPanel& panel = panelOf(win.window());
    ASSERT_TRUE(waitUntilChecked(win.window()));
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(shownFindings(panel), (std::vector<std::string>{"sex-invalid@3:DSW_SEX", "national-code-invalid@8:PER_NATCOD",
                                                             "header-total-mismatch@-:DSK_TTOTL"}));
    EXPECT_EQ(panel.heading(), u("3 خطا، 0 هشدار، 0 يادداشت"));
    // The keyboard is in the findings, on the first: Enter goes to its cell.
    ASSERT_TRUE(focusIsIn(*panel.list()));
    pressKey(Qt::Key_Return);
    settle();
    grids::DataGrid& grid = win.workers();
    EXPECT_EQ(grid.model()->recNoAt(grid.currentRow()), 3);
    EXPECT_EQ(grid.currentColumn(), columnOf(grid, "DSW_SEX"));
    EXPECT_TRUE(focusIsIn(grid));

    // A double-click on the second goes to the national code, a frozen column.
    QTreeView& findings = *panel.list();
    const QRect second = findings.visualRect(findings.model()->index(1, 0));
    // As a window system delivers one: a click, then the second press as a double-click.
    QTest::mouseClick(findings.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(findings.viewport(), Qt::LeftButton, {}, second.center());
    settle();
    EXPECT_EQ(grid.model()->recNoAt(grid.currentRow()), 8);
    EXPECT_EQ(grid.currentColumn(), columnOf(grid, "PER_NATCOD"));

    // The header's finding goes to its row of the header grid.
    findings.setFocus();
    findings.setCurrentIndex(findings.model()->index(2, 0));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(win.header().currentFieldRow(), win.header().fieldRowIndex(QStringLiteral("DSK_TTOTL")));

    // Esc folds the panel and gives the keyboard back to the grid.
    findings.setFocus();
    pressKey(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(focusIsIn(grid));
    EXPECT_TRUE(boxes.takeSeen().empty());
}

// A long list is checked a slice of rows at a time: the window goes on drawing and answering
// keys in between, and the heading says how far the check has come.
TEST_F(WindowCheck, ALongListIsCheckedASliceAtATime) {
    TempFolder folder("ليست بلند");
    writeSampleList(folder.folder(), {.workers = 8000, .seed = 8});
    OpenWindow win(folder.file("DSKWOR00.DBF"));
    ASSERT_TRUE(waitUntilChecked(win.window()));
    win.workers().setFocus();
    pressKey(Qt::Key_F9);
    ListCheckPanel& panel = panelOf(win.window());
    ASSERT_TRUE(checksOf(win.window()).checking());
    QApplication::processEvents();
    ASSERT_TRUE(checksOf(win.window()).checking());
    const QString heading = panel.heading();
    const QString prefix = u("در حال بررسي ليست: ");
    ASSERT_TRUE(heading.startsWith(prefix)) << heading.toStdString();
    const int checked = heading.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(checked, 0);
    EXPECT_LT(checked, 8000);
    EXPECT_TRUE(heading.endsWith(u(" از 8000 رديف"))) << heading.toStdString();
    ASSERT_TRUE(waitUntilChecked(win.window()));
    EXPECT_EQ(panel.findingCount(), 0);
    EXPECT_EQ(panel.heading(), u("ليست ايرادي ندارد"));
}

TEST_F(WindowCheck, TheRecountAsksThenWritesTheHeaderUnlessAnotherProgramHoldsIt) {
    const WrittenList list(plantHeaderDrift);
    OpenWindow win(list.workerFile());
    ListCheckPanel& panel = panelOf(win.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 10000));
    QAction& recount = *win.window().findChild<QAction*>(QStringLiteral("actRecount"));
    const std::string before = checkTotals(list.folder());
    ASSERT_NE(before, "consistent");

    // Answered No: nothing is written.
    boxes.expect("No");
    recount.trigger();
    std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].message.startsWith(u("جمع هاي سرليست از روي رديف ها دوباره شمرده شود؟\n")));
    EXPECT_TRUE(seen[0].message.contains(u("تعداد نفرات ليست: 20 به جاي 19"))) << seen[0].message.toStdString();
    EXPECT_EQ(checkTotals(list.folder()), before);

    // Another program holds the header: refused, with the reason.
    {
        PeerProgram peer;
        ASSERT_EQ(peer.send("open " + list.headerFile()), "ok");
        ASSERT_EQ(peer.send("lock 1"), "ok");
        boxes.expect("Yes");
        boxes.expect("OK");
        recount.trigger();
        seen = boxes.takeSeen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[1].message.contains(u("برنامه ديگري سرليست را در دست دارد؛ جمع ها دوباره شمرده نشد")))
            << seen[1].message.toStdString();
        EXPECT_EQ(checkTotals(list.folder()), before);
    }
    reactivate(win.window());

    // Answered Yes: the header is the sums of its rows, and the panel says so.
    boxes.expect("Yes");
    recount.trigger();
    EXPECT_EQ(boxes.takeSeen().size(), 1u);
    EXPECT_EQ(checkTotals(list.folder()), "consistent");
    ASSERT_TRUE(waitUntilChecked(win.window()));
    EXPECT_EQ(panel.findingCount(), 0);
    EXPECT_EQ(panel.heading(), u("جمع هاي سرليست با رديف ها برابر است"));
}

}  // namespace
}  // namespace editor::test
