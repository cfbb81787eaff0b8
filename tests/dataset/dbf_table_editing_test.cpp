// The editing protocol of the table object on real files: the event order of every operation,
// where rows land when posted, what cancel and delete leave current, required values, the
// states after failures, and writes outside the editing states.
#include <gtest/gtest.h>

#include <algorithm>

#include "dataset/data_source.h"
#include "dbf/dbf_error.h"
#include "event_order_cases.h"
#include "event_recorder.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;

class DbfTableEditing : public ::testing::Test {
protected:
    // A table of `rows` rows (some deleted) opened with the declared fields.
    DbfTable& open(int rows, const std::vector<int>& deleted = {}) {
        writeDbf(path(), kWorkerColumns, workerRows(rows, deleted));
        table = declaredTable(folder, "W.DBF");
        source.setDataSet(table.get());
        table->open();
        return *table;
    }
    std::filesystem::path path() const { return folder.path() / "W.DBF"; }
    std::vector<std::string> stored() const { return readDbfRecords(path()); }
    Field& field(const char* name) { return table->fieldByName(name); }
    std::string name() { return field("NAME").asString(); }

    TempFolder folder;
    EventRecorder recorder;
    DataSource source{"dsW"};
    std::unique_ptr<DbfTable> table;
};

TEST(DbfTableEventOrder, EveryOperationOnARealFile) {
    DbfTableFactory factory;
    checkEventOrder(factory);
}

TEST(DbfTableEventOrder, AssignmentInsideDataChangeIsReportedNested) {
    DbfTableFactory factory;
    checkNestedDataChange(factory);
}

TEST_F(DbfTableEditing, EditOnATableWithoutRowsStartsAnInsert) {
    open(0);
    recorder.watch(source);
    table->edit();
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(recorder.lines.front(), "OnStateChange(dsInsert)");
}

TEST_F(DbfTableEditing, PostedNewRowIsAppendedWhereverItWasInserted) {
    open(3);
    table->next();  // on B
    table->insert();
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_EQ(table->physicalRecNo(), -1);
    field("NAME").setAsString("NEW");
    field("DD").setAsInteger(9);
    table->post();
    EXPECT_EQ(table->recordCount(), 4);
    EXPECT_EQ(table->recNo(), 4);
    EXPECT_EQ(name(), "NEW");
    const auto records = stored();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].substr(0, 11), " NEW       ");
    EXPECT_EQ(records[3].substr(11, 4), "   9");
    EXPECT_EQ(records[1].substr(0, 2), " B");
}

TEST_F(DbfTableEditing, CancelledInsertAndAppendLeaveTheFileAlone) {
    open(3);
    table->next();
    table->insert();
    field("NAME").setAsString("X");
    table->cancel();
    EXPECT_EQ(name(), "B");  // the row the cursor last stood on
    table->append();
    field("NAME").setAsString("Y");
    table->cancel();
    EXPECT_EQ(name(), "C");  // the last visible row
    EXPECT_EQ(table->recordCount(), 3);
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(DbfTableEditing, CancelledInsertReturnsToItsRowInAWindowOfSeveralRows) {
    RecordingLink grid(recorder, "grid");
    grid.setBufferCount(3);
    grid.setDataSource(&source);
    open(5);
    table->next();  // B; the window holds A B C and the cursor last read C
    table->insert();
    table->cancel();
    EXPECT_EQ(name(), "B");
    EXPECT_EQ(table->recNo(), 2);
    table->close();
    grid.setDataSource(nullptr);
}

// Walking from the current row to both ends of a window of several rows meets every shown row
// once, in the table's order, whether or not the table is used alone: a posted row is never
// left where the window showed it when its place in the order is elsewhere.
TEST_F(DbfTableEditing, AWindowOfSeveralRowsKeepsTheTableOrderAfterAPost) {
    enum How { inserted, appended, edited };
    struct Case {
        const char* what;
        bool exclusive;
        bool byName;  // index order on NAME instead of physical order
        How how;      // a row inserted before the third, one appended, or the third renamed
        const char* newName;
    };
    const Case cases[] = {
        {"insert, used alone", true, false, inserted, "NEW"},
        {"insert, shared", false, false, inserted, "NEW"},
        {"append, used alone", true, false, appended, "NEW"},
        {"edit, used alone", true, false, edited, "CC"},
        {"key edit in index order, used alone", true, true, edited, "ZZ"},
        {"insert in index order, used alone", true, true, inserted, "BB"},
        {"key edit in index order, shared", false, true, edited, "ZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLink grid(recorder, "grid");
        grid.setBufferCount(4);
        grid.setDataSource(&source);
        writeDbf(path(), kWorkerColumns, workerRows(6));
        table = declaredTable(folder, "W.DBF");
        table->setExclusive(c.exclusive);
        source.setDataSet(table.get());
        table->open();
        if (c.byName) {
            table->addIndex("NAMES", "NAME");
            table->setIndexName("NAMES");
        }
        ASSERT_EQ(table->disableResyncOnPost(), c.exclusive);
        table->first();
        table->moveBy(2);  // C, inside the window
        if (c.how == inserted) table->insert();
        else if (c.how == appended) table->append();
        else table->edit();
        field("NAME").setAsString(c.newName);
        table->post();
        ASSERT_EQ(name(), c.newName);

        std::vector<std::string> seen{name()};
        while (table->prior(), !table->bof()) seen.insert(seen.begin(), name());
        table->moveBy(static_cast<int>(seen.size()) - 1);
        ASSERT_EQ(name(), c.newName);
        while (table->next(), !table->eof()) seen.push_back(name());

        // A new row is stored after the others; the edit renames C.
        std::vector<std::string> expected{"A", "B", "C", "D", "E", "F"};
        if (c.how == edited) expected[2] = c.newName;
        else expected.push_back(c.newName);
        if (c.byName) std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
        table->close();
        grid.setDataSource(nullptr);
        table.reset();
    }
}

TEST_F(DbfTableEditing, CancelledEditShowsTheStoredValuesAgain) {
    open(3);
    table->edit();
    field("NAME").setAsString("CHANGED");
    EXPECT_EQ(name(), "CHANGED");
    table->cancel();
    EXPECT_EQ(name(), "A");
    EXPECT_EQ(stored()[0].substr(0, 2), " A");
}

TEST_F(DbfTableEditing, DeleteMarksTheRowAndMovesToTheNextOrPreviousVisibleRow) {
    open(4, {4});
    table->next();  // B
    table->deleteRecord();
    EXPECT_EQ(name(), "C");
    table->deleteRecord();  // C is the last visible row: A becomes current
    EXPECT_EQ(name(), "A");
    EXPECT_EQ(table->recordCount(), 4);
    const auto records = stored();
    EXPECT_EQ(records[1][0], '*');
    EXPECT_EQ(records[2][0], '*');
    EXPECT_EQ(records[0][0], ' ');
    table->deleteRecord();
    EXPECT_TRUE(table->isEmpty());
    try {
        table->deleteRecord();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "T: Cannot perform this operation on an empty dataset");
    }
}

TEST_F(DbfTableEditing, WriteInBrowseIsStoredByTheNextEditAndPost) {
    open(3);
    recorder.watch(source);
    field("DD").setAsInteger(42);
    EXPECT_EQ(recorder.lines, (Lines{"OnDataChange(DD)"}));
    EXPECT_TRUE(table->modified());
    EXPECT_EQ(stored()[0].substr(11, 4), "   1");
    table->edit();
    EXPECT_EQ(field("DD").asInteger(), 42);
    table->post();
    EXPECT_EQ(stored()[0].substr(11, 4), "  42");

    // A re-fetch before the edit discards such a write.
    field("DD").setAsInteger(77);
    table->next();
    table->prior();
    EXPECT_EQ(field("DD").asInteger(), 42);
}

TEST_F(DbfTableEditing, LeavingARowPostsItWhenAssignedAndCancelsItOtherwise) {
    open(3);
    table->edit();
    field("DD").setAsInteger(5);
    table->next();
    EXPECT_EQ(stored()[0].substr(11, 4), "   5");
    EXPECT_EQ(name(), "B");
    table->edit();
    table->next();
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(stored()[1].substr(11, 4), "   2");
}

// An integer wider than its column fails the assignment itself: the row keeps its value, nothing
// is reported as changed, and leaving the row writes nothing new.
TEST_F(DbfTableEditing, AnIntegerTooWideForItsColumnIsRefusedByTheAssignment) {
    open(2);
    table->edit();
    recorder.watch(source);
    for (const std::int64_t wide : {1234567890123LL, -99999999999999LL}) {
        try {
            field("AMOUNT").setAsLargeInt(wide);
            ADD_FAILURE() << wide << " was taken";
        } catch (const dbf::DbfError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Value " + std::to_string(wide) + " does not fit in field \"AMOUNT\" of 12 characters.");
        }
        EXPECT_EQ(field("AMOUNT").asLargeInt(), 100);
    }
    EXPECT_THROW(field("DD").setText("12345"), dbf::DbfError);
    EXPECT_EQ(field("DD").asInteger(), 1);
    EXPECT_TRUE(recorder.lines.empty()) << recorder.lines.front();
    EXPECT_FALSE(table->modified());
    const auto before = stored();
    table->next();
    EXPECT_EQ(stored(), before);
}

TEST_F(DbfTableEditing, RequiredCheckNamesTheFirstEmptyFieldAndTheRowStays) {
    open(2);
    field("AMOUNT").setRequired(true);
    field("DD").setRequired(true);
    field("DD").setDisplayLabel("Days");
    table->edit();
    field("AMOUNT").clear();
    field("DD").clear();
    field("NAME").setAsString("Q");
    const auto before = stored();
    try {
        table->post();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'Days' must have a value");
    }
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(name(), "Q");
    EXPECT_EQ(stored(), before);
    // A move that would post fails the same way and does not move.
    EXPECT_THROW(table->next(), DatabaseError);
    EXPECT_EQ(name(), "Q");
    table->cancel();
    EXPECT_EQ(name(), "A");
}

// A row with an empty required field can still be deleted: the delete writes only its mark.
TEST_F(DbfTableEditing, RowWithAnEmptyRequiredFieldCanBeDeleted) {
    writeDbf(path(), kWorkerColumns, {{{"A", "", "100"}}, {{"B", "2", "200"}}});
    table = declaredTable(folder, "W.DBF");
    table->fieldByName("DD").setRequired(true);
    source.setDataSet(table.get());
    table->open();
    recorder.watch(*table);
    recorder.watch(source);
    table->deleteRecord();
    EXPECT_EQ(recorder.lines,
              (Lines{"BeforeDelete", "BeforeScroll", "OnStateChange(dsEdit)", "OnStateChange(dsBrowse)",
                     "OnDataChange()", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(stored()[0][0], '*');
    EXPECT_EQ(name(), "B");
}

TEST_F(DbfTableEditing, MessagesOfRefusedOperations) {
    open(2);
    struct Case {
        const char* name;
        std::function<void()> operation;
        const char* message;
        DataSetState stateAfter;
    };
    const Case cases[] = {
        {"post in browse", [&] { table->post(); }, "T: Dataset not in edit or insert mode", dsBrowse},
        {"read-only field", [&] {
             table->edit();
             field("NAME").setReadOnly(true);
             try {
                 field("NAME").setAsString("x");
             } catch (...) {
                 field("NAME").setReadOnly(false);
                 table->cancel();
                 throw;
             }
         },
         "Field 'NAME' cannot be modified", dsBrowse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(table->state(), c.stateAfter);
    }

    table->close();
    table->setReadOnly(true);
    table->open();
    EXPECT_FALSE(table->canModify());
    for (auto op : {&DataSet::edit, &DataSet::insert, &DataSet::append}) {
        try {
            (table.get()->*op)();
            ADD_FAILURE() << "modified a read-only table";
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), "T: Cannot modify a read-only dataset");
        }
        EXPECT_EQ(table->state(), dsBrowse);
    }
}

// A delete during an edit writes the row with its pending values and its mark.
TEST_F(DbfTableEditing, DeleteWhileEditingNeitherPostsNorCancelsFirst) {
    open(2);
    recorder.watch(*table);
    table->edit();
    field("DD").setAsInteger(9);
    recorder.clear();
    table->deleteRecord();
    EXPECT_EQ(recorder.lines, (Lines{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    const auto records = stored();
    EXPECT_EQ(records[0][0], '*');
    EXPECT_EQ(records[0].substr(11, 4), "   9");
    EXPECT_EQ(name(), "B");
    table->edit();  // no lock is left behind on the deleted row's table
    table->cancel();
}

TEST_F(DbfTableEditing, UndeleteTakesTheMarkBackWhenPosted) {
    open(3, {2});
    table->setShowDeleted(true);
    table->next();
    ASSERT_TRUE(table->isDeleted());
    table->undelete();
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_FALSE(table->isDeleted());
    table->post();
    EXPECT_EQ(stored()[1][0], ' ');
    table->setShowDeleted(false);
    EXPECT_EQ(table->exactRecordCount(), 3);
}

TEST_F(DbfTableEditing, InsertRecordAndAppendRecordWriteWholeRows) {
    open(2);
    recorder.watch(*table);
    table->appendRecord({std::string("P"), std::int64_t{7}, std::int64_t{700}});
    EXPECT_EQ(name(), "P");
    EXPECT_EQ(recorder.lines, (Lines{"BeforeInsert", "BeforeScroll", "OnNewRecord", "BeforePost", "AfterPost"}));
    table->first();
    table->insertRecord({std::string("Q"), Variant{}, std::int64_t{1}});
    EXPECT_EQ(name(), "Q");
    EXPECT_TRUE(field("DD").isNull());
    const auto records = stored();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].substr(0, 2), " P");
    EXPECT_EQ(records[3].substr(0, 2), " Q");
}

}  // namespace
}  // namespace dataset_test
