// The real editor window on the committed sample lists, driven offscreen as a clerk works:
// typing a new row and leaving it, taking back an edit with Esc, Ctrl+Delete answered both ways
// on saved, edited and new rows, Ctrl+Delete in the header grid, and closing with pending edits.
// After each, python3-dbfread reads both files and they must hold exactly what the user did.
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/vertical_data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace editor::test {
namespace {

using dataset::dsBrowse;
using dataset::dsEdit;
using dataset::dsInsert;

// Wraps a UTF-8 literal as a QString so the Persian texts below compare equal to what the window
// shows and the message boxes record.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The exact question every Ctrl+Delete is expected to ask, compared whole in expectConfirmation
// and in the test where another program holds the file.
const char* const kDeleteQuestion = "آيا مطمئن هستيد ركورد انتخاب شده حذف شود؟";
// Must match the number of worker rows in the "layout1" sample, because the delete tests compare
// row counts and DSK_NUM against it rather than against before.
constexpr int kSampleWorkers = 12;

class WindowEditing : public ::testing::Test {
protected:
    // Each call destroys the current window first, then copies a fresh sample, so looped cases
    // each start from unchanged files and the old window no longer has the previous copy open.
    void open(const char* sample = "layout1") {
        win.reset();
        list = std::make_unique<SampleList>(sample);
        // Read before the window opens, so it is the baseline every later differences() call
        // compares against.
        before = readStoredList(list->folder());
        // The sample's header totals must agree with its rows before any editing, otherwise a
        // later "consistent" would prove nothing.
        ASSERT_EQ(checkTotals(list->folder()), "consistent");
        win = std::make_unique<OpenWindow>(list->workerFile());
        // The grid shows one row per stored worker, so grid row n and stored worker n are taken to
        // be the same record in the checks below.
        ASSERT_EQ(grid().model()->rowCount(), static_cast<int>(before["workers"].size()));
    }
    Json stored() const { return readStoredList(list->folder()); }
    grids::DataGrid& grid() const { return win->workers(); }
    dataset::DataSetState workerState() const { return win->workerTable().state(); }
    // Reads the model's display text for the cell, not the stored field value.
    QString cellText(int row, const char* field) const {
        return grid().model()->index(row, columnOf(grid(), field)).data().toString();
    }
    // The one confirmation box of a Ctrl+Delete, answered as asked.
    void expectConfirmation(const std::vector<SeenBox>& seen, const std::string& answer) {
        // ASSERT_* in a void helper returns only from the helper, so the calling test goes on even
        // when the count is wrong.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, u(kDeleteQuestion));
        EXPECT_EQ(seen[0].answer, answer);
    }

    // Queued answers are handed to message boxes in the order given with expect(); takeSeen()
    // returns and clears what was shown.
    BoxAnswerer boxes;
    std::unique_ptr<SampleList> list;
    Json before;
    // Members are destroyed in reverse order, so the window goes before the sample list it has
    // open, and boxes outlives both.
    std::unique_ptr<OpenWindow> win;
};

TEST_F(WindowEditing, NewRowTypedAndLeftIsWrittenWithItsAmountsAndCountedInTheHeader) {
    open();
    clickCell(grid(), 2, "DSW_FNAME");
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(workerState(), dsInsert);
    EXPECT_EQ(grid().currentRow(), 2);  // shown in place; the file appends it
    // A new row starts on the national code.
    EXPECT_EQ(grid().currentColumn(), columnOf(grid(), "PER_NATCOD"));
    // Return commits the national code and moves the caret on; the remaining cells are reached
    // with fillCell.
    typeText("0013542419");
    pressKey(Qt::Key_Return);
    fillCell(grid(), "DSW_ID1", "12345678");
    fillCell(grid(), "DSW_FNAME", "علي");
    fillCell(grid(), "DSW_LNAME", "رضايي");
    fillCell(grid(), "DSW_DNAME", "حسن");
    // Persian digits from a Persian keyboard; the dates typed whole with their separators.
    fillCell(grid(), "DSW_IDNO", "۴۵۶۷");
    fillCell(grid(), "DSW_IDPLC", "منطقه ۵");
    fillCell(grid(), "DSW_IDATE", "۱۳۹۹/۰۱/۱۵");
    fillCell(grid(), "DSW_BDATE", "1370/05/20");
    fillCell(grid(), "DSW_SEX", "مرد");
    fillCell(grid(), "DSW_JOB", "311301");
    fillCell(grid(), "DSW_DD", "۳۰");
    fillCell(grid(), "DSW_ROOZ", "500000");
    // Valid values raise no message while they are typed.
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    ASSERT_EQ(workerState(), dsInsert);
    pressKey(Qt::Key_Up);  // leaving the row posts it
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    EXPECT_EQ(workerState(), dsBrowse);

    const Json after = stored();
    // The new row is appended to the worker file, although the grid showed it at row 2.
    ASSERT_EQ(after["workers"].size(), before["workers"].size() + 1);
    Json expectedWorkers = before["workers"];
    const Json& header = before["header"][0];
    // The new record takes DSW_ID, DSW_YY, DSW_MM and DSW_LISTNO from the header, stores Persian
    // digits and dates as Latin digits without separators, and derives the amounts from DD 30 and
    // ROOZ 500000: MAH = 30 × 500000 = 15000000 and BIME = 7% of that = 1050000.
    expectedWorkers.push_back({
        {"DSW_ID", header["DSK_ID"]}, {"DSW_YY", header["DSK_YY"]}, {"DSW_MM", header["DSK_MM"]},
        {"DSW_LISTNO", header["DSK_LISTNO"]}, {"DSW_ID1", "12345678"}, {"DSW_FNAME", storedIranSystem("علي")},
        {"DSW_LNAME", storedIranSystem("رضايي")}, {"DSW_DNAME", storedIranSystem("حسن")}, {"DSW_IDNO", "4567"},
        {"DSW_IDPLC", storedIranSystem("منطقه 5")}, {"DSW_IDATE", "13990115"}, {"DSW_BDATE", "13700520"},
        {"DSW_SEX", storedIranSystem("مرد")}, {"DSW_NAT", storedIranSystem("ايراني")}, {"DSW_OCP", ""},
        {"DSW_SDATE", ""}, {"DSW_EDATE", ""}, {"DSW_DD", 30}, {"DSW_ROOZ", 500000}, {"DSW_MAH", 15000000},
        {"DSW_MAZ", 0}, {"DSW_MASH", 15000000}, {"DSW_TOTL", 15000000}, {"DSW_BIME", 1050000}, {"DSW_PRATE", 0},
        {"DSW_JOB", "311301"}, {"PER_NATCOD", "0013542419"},
    });
    EXPECT_EQ(differences(after["workers"], expectedWorkers), "[]");
    Json expectedHeader = header;
    // The header's worker count goes up by one for the posted row.
    expectedHeader["DSK_NUM"] = header["DSK_NUM"].get<long long>() + 1;
    // Each total in the header grows by the new row's amount. For example TKOSO grows by 20% of
    // 15000000 = 3000000, and BIC by 15000000 × 30 / 1000 = 450000.
    const std::pair<const char*, long long> added[] = {
        {"DSK_TDD", 30},          {"DSK_TROOZ", 500000},    {"DSK_TMAH", 15000000}, {"DSK_TMAZ", 0},
        {"DSK_TMASH", 15000000},  {"DSK_TTOTL", 15000000},  {"DSK_TBIME", 1050000}, {"DSK_TKOSO", 3000000},
        {"DSK_BIC", 450000},  // the sample's DSK_RATE is 30
    };
    for (const auto& [field, amount] : added) expectedHeader[field] = header[field].get<long long>() + amount;
    EXPECT_EQ(differences(after["header"], Json::array({expectedHeader})), "[]");
    // The append leaves no records marked as deleted in the worker file.
    EXPECT_EQ(after["deleted_workers"], 0);
    EXPECT_EQ(checkTotals(list->folder()), "consistent");
}

TEST_F(WindowEditing, RefusedValueShowsTheErrorDisplayAndEscLeavesTheFilesAlone) {
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"PER_NATCOD", "0013542418", "شماره ملي اشتباه است."},  // wrong check digit
        {"DSW_SDATE", "۱۳۹۹/۱۳/۴۰", "تاريخ اشتباه است."},
    };
    // Each case reopens a fresh sample, so a refused value from one case cannot leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        open();
        clickCell(grid(), 4, c.field);
        // Queued before typing, because the refusal box opens modally while Return is handled.
        boxes.expect("OK");
        typeText(u(c.typed));
        pressKey(Qt::Key_Return);
        const SeenBoxes seen = boxes.takeSeen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, u("تامين اجتماعي"));
        EXPECT_EQ(seen[0].message, u(c.message));
        // The message box took the focus away from the window; keys are sent to the active window
        // only after it is active again.
        reactivate(win->window());
        EXPECT_EQ(workerState(), dsEdit);
        EXPECT_EQ(cellText(4, c.field), QString());  // the refused value is emptied
        // The first Esc takes back the typed text still in the cell, the second the row's edit.
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(grid().isEditing());
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(workerState(), dsBrowse);
        // Both Escs together leave the files as they were at open.
        EXPECT_EQ(differences(stored(), before), "[]");
    }
}

// A list as clerks hand it in today: the seniority base and the marriage allowance typed into their
// own columns are saved and booked; benefits the insured share cannot pay for are refused with
// the message naming the amount that would not fit, and nothing of them is stored.
TEST_F(WindowEditing, TodaysListTakesTheSeniorityAndTheAllowanceAndRefusesWhatDoesNotFit) {
    open("today");
    const Json& row = before["workers"][1];
    const Json& header = before["header"][0];
    // DSW_INC and DSW_SPOUSE exist in the "today" sample's columns.
    clickCell(grid(), 1, "DSW_INC");
    typeText(u("۱۰۴۰۰۰"));
    pressKey(Qt::Key_Return);
    fillCell(grid(), "DSW_SPOUSE", "2500000");
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    pressKey(Qt::Key_Up);  // leaving the row posts it
    ASSERT_EQ(workerState(), dsBrowse);

    const Json after = stored();
    const Json& saved = after["workers"][1];
    EXPECT_EQ(saved["DSW_INC"], 104000);
    EXPECT_EQ(saved["DSW_SPOUSE"], "2500000") << "kept as the template's text column keeps it";
    EXPECT_EQ(saved["DSW_ROOZ"], row["DSW_ROOZ"]);
    EXPECT_EQ(saved["DSW_MAZ"], row["DSW_MAZ"]);
    // The monthly wage includes the seniority base. With ROOZ 400000, INC 104000 and DD 30 it
    // would be (400000 + 104000) × 30 = 15120000, while DSW_MAZ keeps its old value.
    EXPECT_EQ(saved["DSW_MAH"], (row["DSW_ROOZ"].get<long long>() + 104000) * row["DSW_DD"].get<long long>());
    const long long days = row["DSW_DD"];
    // The header's DSK_INC changes by the row's change in INC times its days, not by the new value
    // alone.
    EXPECT_EQ(after["header"][0]["DSK_INC"],
              header["DSK_INC"].get<long long>() + (104000 - row["DSW_INC"].get<long long>()) * days);
    // The stored spouse value is text, so the old value is converted with stoll before the
    // difference is added to the header.
    EXPECT_EQ(after["header"][0]["DSK_SPOUSE"],
              header["DSK_SPOUSE"].get<long long>() + 2500000 - std::stoll(row["DSW_SPOUSE"].get<std::string>()));
    EXPECT_EQ(checkTotals(list->folder()), "consistent");

    // The snapshot after the first post becomes the baseline for the refused part below.
    const Json saved1 = stored();
    clickCell(grid(), 3, "DSW_MAZ");
    boxes.expect("OK");
    // The amount cannot be covered, so the only check made is that the message contains the quoted
    // label.
    typeText("999999999999");
    pressKey(Qt::Key_Return);
    const SeenBoxes seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].message.contains(u("«دستمزد ماهانه»"))) << seen[0].message.toStdString();
    reactivate(win->window());
    // Esc takes back the refused text, and Up then leaves the row; nothing of the refused benefit
    // may reach the files.
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(workerState(), dsBrowse);
    EXPECT_EQ(differences(stored(), saved1), "[]");
}

TEST_F(WindowEditing, EscTakesBackAnEditAndTheHeaderItHadAlreadyChanged) {
    open();
    const QString days = cellText(2, "DSW_DD");
    clickCell(grid(), 2, "DSW_DD");
    typeText("20");
    pressKey(Qt::Key_Return);
    ASSERT_EQ(workerState(), dsEdit);
    // The money rule has written the header already; the row itself is not written yet.
    const Json during = stored();
    // The expected drop of 10 holds only because the sample's row 2 has 30 days and 20 was typed.
    EXPECT_EQ(during["header"][0]["DSK_TDD"], before["header"][0]["DSK_TDD"].get<long long>() - 10);
    EXPECT_EQ(differences(during["workers"], before["workers"]), "[]");
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(workerState(), dsBrowse);
    // Esc restores the grid's value as well as the header on disk.
    EXPECT_EQ(cellText(2, "DSW_DD"), days);
    EXPECT_EQ(differences(stored(), before), "[]");
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
}

TEST_F(WindowEditing, CtrlDeleteOnASavedRowDeletesItOnlyWhenAnsweredYes) {
    // "No" runs first; open() then replaces the sample, so the "Yes" run deletes from unchanged
    // files.
    for (const std::string answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        open();
        clickCell(grid(), 3, "DSW_LNAME");
        boxes.expect(answer.c_str());
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        expectConfirmation(boxes.takeSeen(), answer);
        reactivate(win->window());
        EXPECT_EQ(workerState(), dsBrowse);
        const Json after = stored();
        if (answer == "No") {
            EXPECT_EQ(differences(after, before), "[]");
            EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers);
            continue;
        }
        Json expectedWorkers = before["workers"];
        // erase on a JSON array removes the element at that index, here the fourth worker,
        // matching grid row 3.
        expectedWorkers.erase(3);
        EXPECT_EQ(differences(after["workers"], expectedWorkers), "[]");
        EXPECT_EQ(after["deleted_workers"], 0);  // packed, not only marked
        // Compared with kSampleWorkers rather than before's DSK_NUM, so the sample's header count
        // must equal its row count.
        EXPECT_EQ(after["header"][0]["DSK_NUM"], kSampleWorkers - 1);
        EXPECT_EQ(after["header"][0]["DSK_TDD"],
                  before["header"][0]["DSK_TDD"].get<long long>() - before["workers"][3]["DSW_DD"].get<long long>());
        EXPECT_EQ(checkTotals(list->folder()), "consistent");
        EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers - 1);
    }
}

TEST_F(WindowEditing, CtrlDeleteWhileAnotherProgramHoldsTheFileSaysWhyAndKeepsTheRow) {
    open();
    // The peer opens the worker file in another process so that the delete cannot be carried out.
    PeerProgram peer;
    ASSERT_EQ(peer.send("open " + list->workerFile()), "ok");
    const QString name = cellText(3, "DSW_LNAME");
    clickCell(grid(), 3, "DSW_LNAME");
    boxes.expect("Yes");
    // Two answers are queued: "Yes" for the question and "OK" for the error box that follows it.
    boxes.expect("OK");
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    const SeenBoxes seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 2u);  // the question once, then why the row could not go
    EXPECT_EQ(seen[0].message, u(kDeleteQuestion));
    EXPECT_EQ(seen[1].title, u("تامين اجتماعي"));
    reactivate(win->window());
    // Nothing is lost: the row is back, unmarked, and the header still counts it.
    EXPECT_EQ(differences(stored(), before), "[]");
    EXPECT_EQ(workerState(), dsBrowse);
    EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers);
    // The same last name is back at row 3, so the row was put back in its place rather than
    // re-added at the end.
    EXPECT_EQ(cellText(3, "DSW_LNAME"), name);

    // Once the other program lets go, the same keys delete the row.
    ASSERT_EQ(peer.send("close"), "ok");
    // Clicked again because the failed attempt and the message box may have moved the caret.
    clickCell(grid(), 3, "DSW_LNAME");
    boxes.expect("Yes");
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    expectConfirmation(boxes.takeSeen(), "Yes");
    Json expectedWorkers = before["workers"];
    expectedWorkers.erase(3);
    EXPECT_EQ(differences(stored()["workers"], expectedWorkers), "[]");
    EXPECT_EQ(checkTotals(list->folder()), "consistent");
}

TEST_F(WindowEditing, CtrlDeleteOnAnEditedRowCancelsTheEditAndKeepsTheRow) {
    for (const std::string answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        open();
        clickCell(grid(), 1, "DSW_DD");
        typeText("10");
        pressKey(Qt::Key_Return);
        ASSERT_EQ(workerState(), dsEdit);
        const Json during = stored();
        // The header on disk has already changed with the days, so the files differ before
        // anything is posted.
        ASSERT_NE(during, before);
        boxes.expect(answer.c_str());
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        expectConfirmation(boxes.takeSeen(), answer);
        reactivate(win->window());
        // On "No" the edit is still pending and only Esc ends it; on "Yes" the delete itself has
        // already cancelled the edit.
        if (answer == "No") {
            // Nothing happened: the row is still being edited and the files are as they were.
            EXPECT_EQ(workerState(), dsEdit);
            EXPECT_EQ(differences(stored(), during), "[]");
            pressKey(Qt::Key_Escape);
        }
        EXPECT_EQ(workerState(), dsBrowse);
        EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers);
        // With either answer the end state matches the files at open, so "Yes" undid the edit
        // rather than deleting the saved row.
        EXPECT_EQ(differences(stored(), before), "[]");
    }
}

TEST_F(WindowEditing, CtrlDeleteOnANewRowRemovesItAndItsCount) {
    for (const std::string answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        open();
        clickCell(grid(), 0, "DSW_FNAME");
        pressKey(Qt::Key_Insert);
        fillCell(grid(), "DSW_DD", "30");
        ASSERT_EQ(workerState(), dsInsert);
        const Json during = stored();
        // The header already counts the unposted row while the worker file does not hold it yet.
        EXPECT_EQ(during["header"][0]["DSK_NUM"], kSampleWorkers + 1);
        EXPECT_EQ(differences(during["workers"], before["workers"]), "[]");
        boxes.expect(answer.c_str());
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        expectConfirmation(boxes.takeSeen(), answer);
        reactivate(win->window());
        if (answer == "No") {
            EXPECT_EQ(workerState(), dsInsert);
            EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers + 1);
            EXPECT_EQ(differences(stored(), during), "[]");
            // Esc discards the new row and takes its count back out of the header.
            pressKey(Qt::Key_Escape);
        }
        EXPECT_EQ(workerState(), dsBrowse);
        EXPECT_EQ(grid().model()->rowCount(), kSampleWorkers);
        EXPECT_EQ(differences(stored(), before), "[]");
    }
}

TEST_F(WindowEditing, CtrlShiftDeleteDeletesLikeCtrlDeleteAndDeleteAloneIsTheGrids) {
    open();
    // Delete alone empties the cell, as the grid does, and asks nothing.
    clickCell(grid(), 0, "DSW_OCP");
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    EXPECT_EQ(workerState(), dsEdit);
    EXPECT_EQ(cellText(0, "DSW_OCP"), QString());
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(differences(stored(), before), "[]");

    clickCell(grid(), 5, "DSW_OCP");
    boxes.expect("Yes");
    // Ctrl+Shift+Delete takes the same path as Ctrl+Delete, question included.
    pressKey(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    expectConfirmation(boxes.takeSeen(), "Yes");
    reactivate(win->window());
    Json expectedWorkers = before["workers"];
    expectedWorkers.erase(5);
    EXPECT_EQ(differences(stored()["workers"], expectedWorkers), "[]");
    EXPECT_EQ(checkTotals(list->folder()), "consistent");
}

TEST_F(WindowEditing, CtrlDeleteInTheHeaderGridAsksNothingAndChangesNothing) {
    open();
    auto& header = win->header();
    clickHeaderValue(header, "DSK_NAME");
    // The header grid lists fields as rows, and column 1 holds each field's value.
    const QString name = header.model()->index(header.fieldRowIndex("DSK_NAME"), 1).data().toString();
    ASSERT_FALSE(name.isEmpty());
    // The first element is wrapped in KeyboardModifiers so that both list elements share one type;
    // otherwise the bare enum and the OR'ed flags could not form one initializer list.
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        pressKey(Qt::Key_Delete, modifiers);
        EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
        EXPECT_EQ(header.model()->index(header.fieldRowIndex("DSK_NAME"), 1).data().toString(), name);
        EXPECT_EQ(header.dataSource()->dataSet()->state(), dsBrowse);
    }
    EXPECT_EQ(differences(stored(), before), "[]");
}

TEST_F(WindowEditing, ClosingPostsTheHeaderAndTheWorkerRowBeingEdited) {
    open();
    clickHeaderValue(win->header(), "DSK_DISC");
    typeText(u("ليست اصلاحي"));
    pressKey(Qt::Key_Return);
    clickHeaderValue(win->header(), "DSK_PRATE");
    // A Persian digit typed into DSK_PRATE is stored as the number 5.
    typeText(u("۵"));  // a Persian digit, stored as 5
    pressKey(Qt::Key_Return);
    EXPECT_EQ(win->header().dataSource()->dataSet()->state(), dsEdit);
    clickCell(grid(), 2, "DSW_OCP");
    typeText(u("راننده"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(workerState(), dsEdit);
    EXPECT_EQ(differences(stored(), before), "[]");  // neither is written yet
    // Closing must post both the header edit and the worker edit without asking anything.
    win->window().close();
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    EXPECT_FALSE(win->window().isVisible());

    Json expected = before;
    expected["header"][0]["DSK_DISC"] = storedIranSystem("ليست اصلاحي");
    expected["header"][0]["DSK_PRATE"] = 5;
    expected["workers"][2]["DSW_OCP"] = storedIranSystem("راننده");
    EXPECT_EQ(differences(stored(), expected), "[]");
}

// A new row with only its days filled in cannot be posted, so closing is refused.
TEST_F(WindowEditing, ClosingWithARowThatCannotBePostedShowsWhyAndKeepsTheWindow) {
    open();
    clickCell(grid(), 0, "DSW_FNAME");
    pressKey(Qt::Key_Insert);
    fillCell(grid(), "DSW_DD", "30");
    const Json during = stored();
    boxes.expect("OK");
    win->window().close();
    const std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, u("تامين اجتماعي"));
    // The first required field without a value, by its display label.
    EXPECT_TRUE(seen[0].message.contains(u("شماره بيمه"))) << seen[0].message.toStdString();
    EXPECT_TRUE(win->window().isVisible());
    EXPECT_EQ(workerState(), dsInsert);
    // The caret is moved to the required field named in the message.
    EXPECT_EQ(grid().currentColumn(), columnOf(grid(), "DSW_ID1"));
    // The refused close writes nothing; the header still carries the count added by the insert.
    EXPECT_EQ(differences(stored(), during), "[]");
    // The user gives up on the row; then the window closes.
    reactivate(win->window());
    pressKey(Qt::Key_Escape);
    // Esc drops the new row and restores the header count, after which closing succeeds.
    EXPECT_EQ(differences(stored(), before), "[]");
    win->window().close();
    EXPECT_FALSE(win->window().isVisible());
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
}

}  // namespace
}  // namespace editor::test
