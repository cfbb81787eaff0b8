// Starting lists in the real window, offscreen: the insurer's empty template opens with an empty
// header panel that Insert on the worker grid asks to be filled first, its header row is written
// once the workshop number, year and month are typed (a month that is none is refused), and a
// worker then added is booked; a started header row is not lost unasked when the window closes; the
// toolbar's new-list and next-month actions (and their shortcuts) write a list through their
// dialogs, refuse a folder that holds a list, open the new list and say what came over. Files are
// read back by python3-dbfread and expect_next_month.py.
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "editor/list/list_check.h"
#include "editor/list/list_folder.h"
#include "editor/list/list_month.h"
#include "calendar/persian_date.h"
#include "editor/list/list_year.h"
#include "editor/list_start_actions.h"
#include "grids/data_grid.h"
#include "grids/record_table_model.h"
#include "grids/vertical_data_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace editor::test {
namespace {

namespace fs = std::filesystem;

using dataset::dsBrowse;
using dataset::dsInsert;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString u(const std::string& utf8) { return QString::fromStdString(utf8); }

// The message the error display shows: the text and a full stop.
QString shown(const std::string& message) { return u(message) + u("."); }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string fixtureFolder(const std::string& name) {
    return std::string(TARNWELL_SOURCE_DIR) + "/tests/fixtures/" + name + "/";
}

void copyTables(const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = fs::path(to) / entry.path().filename();
        if (entry.path().extension() == ".txt") continue;
        fs::copy_file(entry.path(), target);
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }
}

void setLine(QDialog& dialog, const char* name, const QString& text) {
    auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(line, nullptr) << name;
    // Typed as a clerk types, Persian letters included.
    dialog.activateWindow();
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    QApplication::processEvents();
    typeText(text);
    ASSERT_EQ(line->text(), text) << name;
}

void clickOk(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The toolbar button of an action, clicked as a clerk clicks it.
void clickToolbar(QWidget& window, const char* actionName) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    ASSERT_NE(action, nullptr) << actionName;
    auto* toolBar = window.findChild<QToolBar*>(QStringLiteral("tbList"));
    ASSERT_NE(toolBar, nullptr);
    QWidget* button = toolBar->widgetForAction(action);
    ASSERT_NE(button, nullptr) << actionName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types into the header panel's value of a field and presses Enter.
void fillHeader(grids::VerticalDataGrid& header, const char* field, const QString& text) {
    clickHeaderValue(header, field);
    typeText(text);
    pressKey(Qt::Key_Return);
}

void fillNewWorker(grids::DataGrid& grid) {
    const std::pair<const char*, const char*> typed[] = {
        {"PER_NATCOD", "0013542419"}, {"DSW_ID1", "12345678"}, {"DSW_FNAME", "علي"},   {"DSW_LNAME", "رضايي"},
        {"DSW_DNAME", "حسن"},         {"DSW_IDNO", "4567"},     {"DSW_IDATE", "1399/01/15"}, {"DSW_BDATE", "1370/05/20"},
        {"DSW_SEX", "مرد"},            {"DSW_JOB", "311301"},    {"DSW_DD", "30"},       {"DSW_ROOZ", "4100000"},
    };
    for (const auto& [field, text] : typed) fillCell(grid, field, text);
}

class WindowStart : public ::testing::Test {
protected:
    // Two-digit years read as this century's.
    ScopedListToday today{calendar::persianDateOrDefault(1404, 8, 3)};
    BoxAnswerer boxes;
};

TEST_F(WindowStart, TheEmptyTemplateIsFilledInThePanelThenTakesAWorker) {
    TempFolder folder("كارگاه تازه");
    copyTables(fixtureFolder("list-empty-template"), folder.folder());
    OpenWindow win(folder.file("dskwor00.dbf"));
    grids::VerticalDataGrid& header = win.header();
    dataset::DataSet& headerTable = *header.dataSource()->dataSet();
    ASSERT_TRUE(headerTable.isEmpty());
    // Nothing is said of totals a header without its row does not have yet.
    QTest::qWait(200);
    auto* findings = win.window().findChild<QFrame*>(QStringLiteral("pCheck"));
    ASSERT_NE(findings, nullptr);
    EXPECT_FALSE(findings->isVisible());
    EXPECT_EQ(header.model()->index(header.fieldRowIndex(u("DSK_ID")), 1).data().toString(), QString());
    EXPECT_TRUE(header.model()->flags(header.model()->index(header.fieldRowIndex(u("DSK_NAME")), 1)) &
                Qt::ItemIsEditable);

    // Insert on the worker grid says what the header needs and adds nothing.
    boxes.expect("OK");
    win.workers().setFocus();
    pressKey(Qt::Key_Insert);
    std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, shown("نخست «شماره كارگاه»، «سال» و «ماه» را در سرليست وارد كنيد"));
    EXPECT_EQ(win.workerTable().state(), dsBrowse);
    EXPECT_EQ(win.workers().model()->rowCount(), 0);
    reactivate(win.window());

    fillHeader(header, "DSK_ID", u("4455667788"));
    fillHeader(header, "DSK_NAME", u("كارگاه نمونه"));
    EXPECT_EQ(headerTable.state(), dsInsert);
    EXPECT_EQ(readStoredList(folder.folder(), "dskkar00.dbf", "dskwor00.dbf")["header"].size(), 0u);
    reactivate(win.window());
    boxes.expect("OK");
    win.workers().setFocus();
    pressKey(Qt::Key_Insert);
    seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, shown("نخست «سال» و «ماه» را در سرليست وارد كنيد"));
    reactivate(win.window());

    fillHeader(header, "DSK_YY", u("۱۴۰۴"));
    // A month that is none is said and not kept; the row waits.
    boxes.expect("OK");
    fillHeader(header, "DSK_MM", u("13"));
    seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, shown("ماه ليست 13 است؛ ماه بايد از 1 تا 12 باشد"));
    EXPECT_EQ(headerTable.state(), dsInsert);
    EXPECT_EQ(readStoredList(folder.folder(), "dskkar00.dbf", "dskwor00.dbf")["header"].size(), 0u);
    reactivate(win.window());
    pressKey(Qt::Key_Escape);  // drops what the cell still shows; the started row stays
    EXPECT_EQ(headerTable.state(), dsInsert);
    fillHeader(header, "DSK_MM", u("8"));
    EXPECT_EQ(headerTable.state(), dsBrowse);
    Json stored = readStoredList(folder.folder(), "dskkar00.dbf", "dskwor00.dbf");
    ASSERT_EQ(stored["header"].size(), 1u);
    EXPECT_EQ(stored["header"][0]["DSK_ID"], "4455667788");
    EXPECT_EQ(stored["header"][0]["DSK_NAME"], storedIranSystem("كارگاه نمونه"));
    EXPECT_EQ(stored["header"][0]["DSK_YY"], 4);
    EXPECT_EQ(stored["header"][0]["DSK_MM"], 8);
    EXPECT_EQ(stored["header"][0]["DSK_NUM"], 0);

    clickCell(win.workers(), 0, "DSW_FNAME");
    win.workers().setFocus();
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(win.workerTable().state(), dsInsert);
    fillNewWorker(win.workers());
    win.window().close();  // the pending worker is written as the window goes
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});

    stored = readStoredList(folder.folder(), "dskkar00.dbf", "dskwor00.dbf");
    ASSERT_EQ(stored["workers"].size(), 1u);
    EXPECT_EQ(stored["workers"][0]["DSW_ID"], "4455667788");
    EXPECT_EQ(stored["workers"][0]["DSW_YY"], 4);
    EXPECT_EQ(stored["workers"][0]["DSW_MM"], 8);
    EXPECT_EQ(stored["workers"][0]["DSW_LISTNO"], "01");
    EXPECT_EQ(stored["header"][0]["DSK_NUM"], 1);
    EXPECT_EQ(checkTotals(folder.folder(), "dskkar00.dbf", "dskwor00.dbf"), "consistent");
    for (const Finding& finding :
         checkList({folder.file("dskkar00.dbf"), folder.file("dskwor00.dbf")}, ListLayout::Layout1))
        EXPECT_NE(finding.severity, Severity::Error) << finding.code << " " << finding.message;
}

TEST_F(WindowStart, AStartedHeaderRowGoesOnlyWhenTheClerkSaysSo) {
    TempFolder folder;
    copyTables(fixtureFolder("list-empty-template"), folder.folder());
    OpenWindow win(folder.file("dskkar00.dbf"));
    fillHeader(win.header(), "DSK_ID", u("4455667788"));
    const QString question =
        u("سرليست هنوز «سال» و «ماه» ندارد و نوشته نشده است. آنچه در سرليست وارد كرده ايد كنار گذاشته شود؟");
    boxes.expect("No");
    win.window().close();
    EXPECT_EQ(boxes.takeSeen(), (SeenBoxes{{u("تائيديه"), question, "No"}}));
    EXPECT_TRUE(win.window().isVisible());
    EXPECT_EQ(win.header().dataSource()->dataSet()->state(), dsInsert);

    reactivate(win.window());
    boxes.expect("Yes");
    win.window().close();
    EXPECT_EQ(boxes.takeSeen(), (SeenBoxes{{u("تائيديه"), question, "Yes"}}));
    EXPECT_FALSE(win.window().isVisible());
    EXPECT_EQ(readStoredList(folder.folder(), "dskkar00.dbf", "dskwor00.dbf")["header"].size(), 0u);
}

TEST_F(WindowStart, TheToolbarOffersBothBesideTheCheckWithPersianWordsAndShortcuts) {
    SampleList sample("layout1");
    OpenWindow win(sample.workerFile());
    auto* toolBar = win.window().findChild<QToolBar*>(QStringLiteral("tbList"));
    ASSERT_NE(toolBar, nullptr);
    QStringList names;
    for (QAction* action : toolBar->actions()) names << action->objectName();
    EXPECT_TRUE(names.contains(u("actCheck")));
    const int check = static_cast<int>(names.indexOf(u("actCheck")));
    EXPECT_EQ(names.indexOf(u("actNewList")), check + 2);  // after the check and the recount
    EXPECT_EQ(names.indexOf(u("actNextMonth")), check + 3);
    struct Expected {
        const char* name;
        const char* text;
        QKeySequence keys;
    };
    const Expected expected[] = {
        {"actNewList", "ليست تازه", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"actNextMonth", "ليست ماه بعد", QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    for (const Expected& e : expected) {
        auto* action = win.window().findChild<QAction*>(QString::fromLatin1(e.name));
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->text(), u(e.text));
        EXPECT_EQ(action->shortcut(), e.keys);
        EXPECT_FALSE(action->toolTip().isEmpty());
        EXPECT_NE(action->toolTip(), action->text());
        EXPECT_TRUE(action->toolTip().contains(e.keys.toString())) << action->toolTip().toStdString();
    }
    // Each shortcut opens its dialog from the worker grid; cancelled, nothing changes.
    const Json before = readStoredList(sample.folder());
    for (const char* dialogName : {"dlgNewList", "dlgNextMonth"}) {
        bool driven = false;
        boxes.drive(u(dialogName), [&](QDialog& dialog) {
            driven = true;
            dialog.reject();
        });
        win.workers().setFocus();
        pressKey(dialogName == std::string("dlgNewList") ? Qt::Key_N : Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(driven) << dialogName;
        reactivate(win.window());
    }
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    EXPECT_EQ(differences(readStoredList(sample.folder()), before), "[]");
}

TEST_F(WindowStart, ANewListIsWrittenIntoAFreeFolderAndOpensInTheWindow) {
    SampleList sample("layout1");
    OpenWindow win(sample.workerFile());
    const fs::path beside = fs::path(sample.folder()).parent_path().parent_path();
    const std::string target = (beside / "1404-08").string();
    QString offered;
    // First into the sample's own folder, which is refused; then into the one offered.
    boxes.drive(u("dlgNewList"), [&](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(u("year"))->setValue(1404);
        dialog.findChild<QComboBox*>(u("month"))->setCurrentIndex(7);
        offered = dialog.findChild<QLineEdit*>(u("folder"))->text();
        setLine(dialog, "folder", u(sample.folder()));
        setLine(dialog, "workshop", u("9988776655"));
        setLine(dialog, "name", u("كارگاه دوم"));
        clickOk(dialog);
    });
    boxes.expect("OK");
    boxes.drive(u("dlgNewList"), [&](QDialog& dialog) {
        setLine(dialog, "folder", u(target));
        clickOk(dialog);
    });
    clickToolbar(win.window(), "actNewList");
    EXPECT_EQ(boxes.undriven(), 0u);
    const std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].message.startsWith(u(std::string(kFolderHoldsList)))) << seen[0].message.toStdString();
    // The folder offered lies beside the open list's, named by the month chosen.
    EXPECT_EQ(offered, u(target));

    const Json stored = readStoredList(target + "/");
    ASSERT_EQ(stored["header"].size(), 1u);
    EXPECT_EQ(stored["header"][0]["DSK_ID"], "9988776655");
    EXPECT_EQ(stored["header"][0]["DSK_NAME"], storedIranSystem("كارگاه دوم"));
    EXPECT_EQ(stored["header"][0]["DSK_YY"], 4);
    EXPECT_EQ(stored["header"][0]["DSK_MM"], 8);
    EXPECT_EQ(stored["workers"].size(), 0u);
    // The window now shows the new list, ready for its first worker.
    settle();
    EXPECT_EQ(win.workers().model()->rowCount(), 0);
    grids::VerticalDataGrid& header = win.header();
    EXPECT_EQ(header.model()->index(header.fieldRowIndex(u("DSK_ID")), 1).data().toString(), u("9988776655"));
    reactivate(win.window());
    win.workers().setFocus();
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(win.workerTable().state(), dsInsert);
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    pressKey(Qt::Key_Escape);
}

TEST_F(WindowStart, NextMonthIsMadeBesideTheListOpensAndSaysWhatCameOver) {
    SampleList sample("today");  // Mehr 1404, two-digit years
    const Json source = readStoredList(sample.folder());
    const std::string sourceHeader = fileBytes(sample.headerFile());
    const std::string sourceWorkers = fileBytes(sample.workerFile());
    // Those who left in Mehr stay behind.
    std::size_t carried = 0;
    for (const Json& worker : source["workers"]) {
        const std::string end = worker["DSW_EDATE"].is_string() ? worker["DSW_EDATE"].get<std::string>() : "";
        if (end.size() != 8 || end.substr(0, 6) > "140407") ++carried;
    }
    ASSERT_LT(carried, source["workers"].size());

    OpenWindow win(sample.workerFile());
    const std::string next = (fs::path(sample.folder()).parent_path().parent_path() / "1404-08").string();
    QString where;
    boxes.drive(u("dlgNextMonth"), [&](QDialog& dialog) {
        where = dialog.findChild<QLineEdit*>(u("folder"))->text();
        clickOk(dialog);
    });
    boxes.expect("OK");
    clickToolbar(win.window(), "actNextMonth");
    EXPECT_EQ(boxes.undriven(), 0u);
    EXPECT_EQ(where, u(next));
    const std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    const QString note = seen[0].message;
    EXPECT_TRUE(note.startsWith(u("ليست آبان 1404 ساخته شد"))) << note.toStdString();
    EXPECT_TRUE(note.contains(u(std::to_string(carried) + " كارگر از ليست ماه پيش آمد"))) << note.toStdString();
    EXPECT_FALSE(note.contains(u("فروردين"))) << note.toStdString();

    const Json made = readStoredList(next + "/");
    ASSERT_EQ(made["header"].size(), 1u);
    EXPECT_EQ(made["header"][0]["DSK_YY"], 4);
    EXPECT_EQ(made["header"][0]["DSK_MM"], 8);
    EXPECT_EQ(made["header"][0]["DSK_ID"], source["header"][0]["DSK_ID"]);
    EXPECT_EQ(made["workers"].size(), carried);
    for (const Json& worker : made["workers"]) {
        EXPECT_EQ(worker["DSW_MM"], 8);
        EXPECT_EQ(worker["DSW_DD"], 30);
        EXPECT_EQ(worker["DSW_EDATE"], "");
    }
    EXPECT_EQ(checkTotals(next + "/"), "consistent");
    EXPECT_EQ(fileBytes(sample.headerFile()), sourceHeader);
    EXPECT_EQ(fileBytes(sample.workerFile()), sourceWorkers);
    // The window shows the new list.
    settle();
    EXPECT_EQ(win.workers().model()->rowCount(), static_cast<int>(carried));
    grids::VerticalDataGrid& header = win.header();
    EXPECT_EQ(header.model()->index(header.fieldRowIndex(u("DSK_MM")), 1).data().toString(), u("8"));
}

// From the keyboard: Ctrl+M and Enter make next month's list from the open one, whose days and
// wages the clerk then adjusts; Ctrl+N, the workshop number typed and Enter start a new list in
// the folder offered; each opens in the window, and next month's as adjusted passes the check.
TEST_F(WindowStart, BothActionsWorkFromTheKeyboard) {
    SampleList sample("layout1");  // Mehr 1403, four-digit years
    OpenWindow win(sample.workerFile());
    const fs::path beside = fs::path(sample.folder()).parent_path().parent_path();
    const auto pressEnterIn = [](QDialog& dialog) {
        dialog.activateWindow();
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), &dialog);
        pressKey(Qt::Key_Return);
    };
    boxes.drive(u("dlgNextMonth"), pressEnterIn);
    boxes.expect("OK");
    win.workers().setFocus();
    pressKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(boxes.undriven(), 0u);
    std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].message.startsWith(u("ليست آبان 1403 ساخته شد"))) << seen[0].message.toStdString();
    const std::string aban = (beside / "1403-08").string();
    Json made = readStoredList(aban + "/");
    ASSERT_EQ(made["header"].size(), 1u);
    EXPECT_EQ(made["header"][0]["DSK_YY"], 1403);
    EXPECT_EQ(made["header"][0]["DSK_MM"], 8);
    EXPECT_EQ(checkTotals(aban + "/"), "consistent");
    settle();
    EXPECT_EQ(win.workers().model()->rowCount(), static_cast<int>(made["workers"].size()));
    // The clerk adjusts a worker's days and wage; leaving the list for the next writes them.
    reactivate(win.window());
    clickCell(win.workers(), 0, "DSW_DD");
    fillCell(win.workers(), "DSW_DD", "20");
    // On a row that was there, the wage follows the insured share typed.
    fillCell(win.workers(), "DSW_BIME", "7000000");

    reactivate(win.window());
    boxes.drive(u("dlgNewList"), [&](QDialog& dialog) {
        // The caret starts in the workshop number.
        dialog.activateWindow();
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), u("workshop"));
        typeText(u("5566778899"));
        pressKey(Qt::Key_Return);
    });
    win.workers().setFocus();
    pressKey(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(boxes.undriven(), 0u);
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    // Today is Aban 1404: the folder offered beside the open list's is named by it.
    const std::string started = (beside / "1404-08").string();
    made = readStoredList(started + "/");
    ASSERT_EQ(made["header"].size(), 1u);
    EXPECT_EQ(made["header"][0]["DSK_ID"], "5566778899");
    EXPECT_EQ(made["header"][0]["DSK_YY"], 4);
    EXPECT_EQ(made["header"][0]["DSK_MM"], 8);
    EXPECT_EQ(made["workers"].size(), 0u);
    settle();
    EXPECT_EQ(win.workers().model()->rowCount(), 0);
    grids::VerticalDataGrid& header = win.header();
    EXPECT_EQ(header.model()->index(header.fieldRowIndex(u("DSK_ID")), 1).data().toString(), u("5566778899"));

    // Aban's list as adjusted adds up and passes the check.
    made = readStoredList(aban + "/");
    EXPECT_EQ(made["workers"][0]["DSW_DD"], 20);
    EXPECT_EQ(made["workers"][0]["DSW_BIME"], 7000000);
    EXPECT_EQ(made["workers"][0]["DSW_MASH"], 100000000);
    EXPECT_EQ(checkTotals(aban + "/"), "consistent");
    for (const Finding& finding : checkList({aban + "/DSKKAR00.DBF", aban + "/DSKWOR00.DBF"}, ListLayout::Layout1))
        EXPECT_NE(finding.severity, Severity::Error) << finding.code << " " << finding.message;
}

}  // namespace
}  // namespace editor::test
