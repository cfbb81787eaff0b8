// Navigation on real files: deleted rows skipped, record numbers and counts, bookmarks, tables
// without rows, and the reading of other rows for controls that show many.
#include <gtest/gtest.h>

#include "dataset/data_source.h"
#include "event_recorder.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;

// Each test writes a fresh W.DBF into its own temporary folder, binds the table to the data source
// dsW and opens it. The recorder only records for objects a test passes to watch.
class DbfTableNavigation : public ::testing::Test {
protected:
    // Row numbers in deleted are 1-based. Setting the data set on the source before open() means
    // links on dsW see the open. A second call replaces the earlier table object.
    DbfTable& open(int rows, const std::vector<int>& deleted = {}) {
        writeDbf(folder.path() / "W.DBF", kWorkerColumns, workerRows(rows, deleted));
        table = declaredTable(folder, "W.DBF");
        source.setDataSet(table.get());
        table->open();
        return *table;
    }
    // Rows from workerRows are named by letter in order, so row 2 is "B" and row 4 is "D".
    std::string name() { return table->fieldByName("NAME").asString(); }

    TempFolder folder;
    EventRecorder recorder;
    DataSource source{"dsW"};
    std::unique_ptr<DbfTable> table;
};

TEST_F(DbfTableNavigation, DeletedRowsAreSkippedAndKeepTheirNumbers) {
    open(5, {3});
    // recNo and physicalRecNo are expected to be equal at every step, because the row number
    // counts deleted rows too. Row 3 is deleted, so next from 2 lands on 4, and moveBy(-2) from 5
    // goes 4, then 2.
    struct Step {
        std::function<void(DbfTable&)> move;
        int recNo;
        bool bof;
        bool eof;
    };
    const Step steps[] = {
        {[](DbfTable&) {}, 1, true, false},
        {[](DbfTable& t) { t.next(); }, 2, false, false},
        {[](DbfTable& t) { t.next(); }, 4, false, false},
        {[](DbfTable& t) { t.prior(); }, 2, false, false},
        {[](DbfTable& t) { t.setRecNo(3); }, 4, false, false},  // the next visible row
        {[](DbfTable& t) { t.last(); }, 5, false, true},
        {[](DbfTable& t) { t.next(); }, 5, false, true},
        {[](DbfTable& t) { t.first(); }, 1, true, false},
        {[](DbfTable& t) { t.prior(); }, 1, true, false},
        {[](DbfTable& t) { t.setPhysicalRecNo(5); }, 5, false, false},
        {[](DbfTable& t) { t.moveBy(-2); }, 2, false, false},
    };
    // The step index is traced so that a failing expectation names its step.
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        s.move(*table);
        EXPECT_EQ(table->recNo(), s.recNo);
        EXPECT_EQ(table->physicalRecNo(), s.recNo);
        EXPECT_EQ(table->bof(), s.bof);
        EXPECT_EQ(table->eof(), s.eof);
    }
    // recordCount and physicalRecordCount include the deleted row. exactRecordCount visits the
    // rows and counts only the visible ones: 5 - 1 = 4.
    EXPECT_EQ(table->recordCount(), 5);
    EXPECT_EQ(table->physicalRecordCount(), 5);
    EXPECT_EQ(table->exactRecordCount(), 4);
    EXPECT_EQ(table->recNo(), 2);  // counting did not move the row
    // With deleted rows shown, row 3 counts and can be reached, and isDeleted reports its mark.
    table->setShowDeleted(true);
    EXPECT_EQ(table->exactRecordCount(), 5);
    table->setRecNo(3);
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_TRUE(table->isDeleted());
}

// On the last row, next does not move but sets Eof and still fires both scroll events. A further
// next fires only BeforeScroll, because nothing scrolls.
TEST_F(DbfTableNavigation, NextOnTheLastRowSetsEofOnce) {
    open(2);
    table->next();
    EXPECT_FALSE(table->eof());
    recorder.watch(*table);
    table->next();
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(name(), "B");
    EXPECT_EQ(recorder.lines, (Lines{"BeforeScroll", "AfterScroll"}));
    recorder.clear();
    table->next();
    EXPECT_EQ(recorder.lines, (Lines{"BeforeScroll"}));
}

// recordCount still reports the 3 stored rows, while isEmpty and exactRecordCount see none
// visible.
TEST_F(DbfTableNavigation, TableWhoseRowsAreAllDeleted) {
    open(3, {1, 2, 3});
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->recordCount(), 3);
    EXPECT_EQ(table->exactRecordCount(), 0);
    table->setShowDeleted(true);
    EXPECT_EQ(table->exactRecordCount(), 3);
    EXPECT_EQ(name(), "A");
    EXPECT_TRUE(table->isDeleted());
}

// With no rows, fields read as null, the bookmark is empty, and first() sets Bof and Eof together.
TEST_F(DbfTableNavigation, TableWithoutRows) {
    open(0);
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->recordCount(), 0);
    EXPECT_FALSE(table->isDeleted());
    EXPECT_TRUE(table->fieldByName("NAME").isNull());
    EXPECT_TRUE(table->bookmark().empty());
    table->first();
    EXPECT_TRUE(table->bof());
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->exactRecordCount(), 0);
}

TEST_F(DbfTableNavigation, Bookmarks) {
    open(4);
    table->next();
    const Bookmark second = table->bookmark();
    table->next();
    const Bookmark third = table->bookmark();
    // Comparison follows row order. An empty bookmark sorts after any other, and two empty ones
    // are equal.
    EXPECT_EQ(table->compareBookmarks(second, third), -1);
    EXPECT_EQ(table->compareBookmarks(third, second), 1);
    EXPECT_EQ(table->compareBookmarks(third, third), 0);
    EXPECT_EQ(table->compareBookmarks(second, {}), -1);
    EXPECT_EQ(table->compareBookmarks({}, second), 1);
    EXPECT_EQ(table->compareBookmarks({}, {}), 0);
    EXPECT_FALSE(table->bookmarkValid(second));

    table->gotoBookmark(second);
    EXPECT_EQ(name(), "B");
    table->gotoBookmark(Bookmark(4, '\0'));  // value 0: the first row
    EXPECT_EQ(name(), "A");

    table->gotoBookmark(third);
    // Deleting C makes the next visible row, D, current.
    table->deleteRecord();
    EXPECT_EQ(name(), "D");
    // Going to a deleted row's bookmark raises an error prefixed with the table name and leaves
    // the current row where it was.
    try {
        table->gotoBookmark(third);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "T: Record not found");
    }
    EXPECT_EQ(name(), "D");
}

TEST_F(DbfTableNavigation, ClosedTableRefusesToMove) {
    open(1);
    table->close();
    try {
        table->next();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "T: Cannot perform this operation on a closed dataset");
    }
    // A closed table reports row 0, count 0 and physical row -1.
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_EQ(table->recordCount(), 0);
    EXPECT_EQ(table->physicalRecNo(), -1);
}

// Controls that show many rows read any row by its number through the table object, without
// moving the current row, changing the window or notifying anybody.
TEST_F(DbfTableNavigation, OtherRowsAreReadWithoutMovingTheCurrentOne) {
    // Row 2 is left in edit with an unposted value, and NAME gets a display handler, so the test
    // can show that reading other rows touches neither.
    open(4, {3});
    table->next();
    table->edit();
    table->fieldByName("NAME").setAsString("EDITED");
    table->fieldByName("NAME").onGetText = [](Field& f, std::string& text, bool) { text = "[" + f.asString() + "]"; };
    recorder.watch(*table);
    recorder.watch(source);

    std::string seen;
    // Inside the callback the fields show row 4, and displayText goes through onGetText, giving
    // "[D]" plus DD 4. The call returns false, without calling back, for a deleted row or one past
    // the end.
    EXPECT_TRUE(table->readPhysicalRow(4, [&] {
        seen = table->fieldByName("NAME").displayText() + table->fieldByName("DD").asString();
        EXPECT_EQ(table->recNo(), 4);
    }));
    EXPECT_EQ(seen, "[D]4");
    EXPECT_FALSE(table->readPhysicalRow(3, [] { ADD_FAILURE(); }));  // deleted
    EXPECT_FALSE(table->readPhysicalRow(9, [] { ADD_FAILURE(); }));
    // visibleRecNos leaves out deleted row 3.
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 4}));

    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(name(), "EDITED");
    // Once posted, next skips deleted row 3 and lands on D.
    table->post();
    table->next();
    EXPECT_EQ(name(), "D");
}

}  // namespace
}  // namespace dataset_test
