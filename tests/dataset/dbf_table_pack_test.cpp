// Packing and exclusive access on real files: the file loses exactly the marked rows, the
// table object's rows and numbers follow the packed file, exclusive use is taken and given
// back, and a pack without it is refused without touching the file.
#include <gtest/gtest.h>

#include "dataset/data_source.h"
#include "event_recorder.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;

class DbfTablePack : public ::testing::Test {
protected:
    DbfTable& open(int rows, const std::vector<int>& deleted = {}) {
        writeDbf(path(), kWorkerColumns, workerRows(rows, deleted));
        table = declaredTable(folder, "W.DBF");
        source.setDataSet(table.get());
        table->open();
        return *table;
    }
    std::filesystem::path path() const { return folder.path() / "W.DBF"; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const std::string& r : readDbfRecords(path())) out.push_back(r.substr(0, 2));
        return out;
    }
    std::string name() { return table->fieldByName("NAME").asString(); }

    TempFolder folder;
    EventRecorder recorder;
    DataSource source{"dsW"};
    std::unique_ptr<DbfTable> table;
};

// The editor's sequence: delete, then exclusive use, pack, and shared use again.
TEST_F(DbfTablePack, DeleteThenPackRemovesTheRowFromTheFile) {
    open(5);
    table->next();
    table->deleteRecord();
    table->tryExclusive();
    EXPECT_TRUE(table->exclusive());
    EXPECT_TRUE(table->disableResyncOnPost());
    table->packTable();
    table->endExclusive();
    EXPECT_FALSE(table->exclusive());
    EXPECT_FALSE(table->disableResyncOnPost());
    EXPECT_EQ(names(), (std::vector<std::string>{" A", " C", " D", " E"}));
    EXPECT_EQ(table->recordCount(), 4);
    EXPECT_EQ(std::filesystem::file_size(path()), 32u + 32 * 3 + 1 + 4 * 27 + 1);
}

// After the pack the current row keeps its place and takes its new number; editing it changes
// that row and no other.
TEST_F(DbfTablePack, RowsAreFetchedAgainAroundTheCurrentRowAfterAPack) {
    for (int window : {1, 3}) {
        SCOPED_TRACE(window);
        RecordingLink grid(recorder, "grid");
        grid.setBufferCount(window);
        grid.setDataSource(&source);
        open(6, {5});
        table->next();
        table->next();  // C, number 3
        table->prior();
        table->deleteRecord();  // B goes; C becomes current
        ASSERT_EQ(name(), "C");
        ASSERT_EQ(table->recNo(), 3);
        table->tryExclusive();
        recorder.clear();
        table->packTable();
        table->endExclusive();
        EXPECT_EQ(name(), "C");
        EXPECT_EQ(table->recNo(), 2);
        EXPECT_EQ(table->physicalRecNo(), 2);
        // One change notification for the whole pack.
        EXPECT_EQ(std::count(recorder.lines.begin(), recorder.lines.end(), "grid:deDataSetChange"), 1);

        table->edit();
        table->fieldByName("DD").setAsInteger(33);
        table->post();
        const auto records = readDbfRecords(path());
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[1].substr(0, 2), " C");
        EXPECT_EQ(records[1].substr(11, 4), "  33");
        EXPECT_EQ(records[2].substr(0, 2), " D");
        EXPECT_EQ(records[2].substr(11, 4), "   4");
        table->next();
        EXPECT_EQ(name(), "D");
        table->next();
        EXPECT_EQ(name(), "F");
        EXPECT_EQ(table->recNo(), 4);
        table->close();
        grid.setDataSource(nullptr);
    }
}

TEST_F(DbfTablePack, ProgressHandlerSeesThePackAndCanStopIt) {
    open(4, {2});
    std::vector<std::string> messages;
    table->onProgress = [&](DbfTable& sender, int, int max, bool& aborted, const std::string& message) {
        EXPECT_EQ(&sender, table.get());
        EXPECT_EQ(max, 4);
        messages.push_back(message);
        aborted = true;
    };
    table->tryExclusive();
    EXPECT_THROW(table->packTable(), SilentAbort);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Packing records");
    EXPECT_EQ(readDbfRecords(path()).size(), 4u);  // a stopped pack leaves the table as it was
    EXPECT_FALSE(table->controlsDisabled());

    table->onProgress = nullptr;
    table->packTable();
    table->endExclusive();
    EXPECT_EQ(names(), (std::vector<std::string>{" A", " C", " D"}));
}

// In exclusive use a posted row is not fetched again, but a deleted one must still leave the
// window: the next visible row becomes current, as in shared use.
TEST_F(DbfTablePack, DeleteInExclusiveUseMovesToTheNextRow) {
    writeDbf(path(), kWorkerColumns, workerRows(3));
    table = declaredTable(folder, "W.DBF");
    table->setExclusive(true);
    table->open();
    ASSERT_TRUE(table->disableResyncOnPost());
    table->next();
    table->deleteRecord();
    EXPECT_EQ(name(), "C");
    EXPECT_FALSE(table->isDeleted());
    EXPECT_EQ(table->exactRecordCount(), 2);
    table->edit();
    table->fieldByName("DD").setAsInteger(30);
    table->post();
    EXPECT_EQ(name(), "C");
    table->close();  // exclusive use writes through a buffer of its own
    EXPECT_EQ(readDbfRecords(path())[2].substr(11, 4), "  30");
}

TEST_F(DbfTablePack, PackWithoutMarkedRowsKeepsRowsAndOrder) {
    open(3);
    const auto before = readDbfRecords(path());
    table->tryExclusive();
    table->packTable();
    table->endExclusive();
    EXPECT_EQ(readDbfRecords(path()), before);
}

TEST_F(DbfTablePack, PackPostsAPendingEditFirst) {
    open(3, {3});
    table->edit();
    table->fieldByName("NAME").setAsString("Z");
    table->tryExclusive();
    table->packTable();
    table->endExclusive();
    EXPECT_EQ(names(), (std::vector<std::string>{" Z", " B"}));
    EXPECT_EQ(table->state(), dsBrowse);
}

TEST_F(DbfTablePack, PackInSharedUseIsRefusedAndChangesNothing) {
    open(3, {2});
    const auto before = readDbfRecords(path());
    recorder.watch(source);
    try {
        table->packTable();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    EXPECT_EQ(readDbfRecords(path()), before);
    EXPECT_FALSE(table->controlsDisabled());
    EXPECT_EQ(recorder.lines, (Lines{"OnDataChange()"}));  // controls enabled again
    table->next();
    EXPECT_EQ(name(), "C");
}

TEST_F(DbfTablePack, ExclusiveUseChosenWhileClosed) {
    writeDbf(path(), kWorkerColumns, workerRows(2));
    table = declaredTable(folder, "W.DBF");
    table->tryExclusive();
    EXPECT_TRUE(table->exclusive());
    table->open();
    EXPECT_TRUE(table->disableResyncOnPost());
    // Another table object is another opener: it cannot open the file now.
    auto other = declaredTable(folder, "W.DBF", "OTHER");
    EXPECT_ANY_THROW(other->open());
    EXPECT_FALSE(other->active());
    table->close();
    table->endExclusive();
    EXPECT_FALSE(table->exclusive());
    table->open();
    other->open();
    EXPECT_TRUE(other->active());
    // Refused while the other has it open: quietly stays shared.
    table->tryExclusive();
    EXPECT_FALSE(table->exclusive());
    table->endExclusive();
    EXPECT_FALSE(table->exclusive());
}

TEST_F(DbfTablePack, WholeTableLock) {
    open(2);
    EXPECT_FALSE(table->disableResyncOnPost());
    EXPECT_TRUE(table->lockTable(false));
    EXPECT_TRUE(table->disableResyncOnPost());
    EXPECT_FALSE(table->exclusive());
    table->edit();
    table->fieldByName("DD").setAsInteger(8);
    table->post();
    EXPECT_EQ(readDbfRecords(path())[0].substr(11, 4), "   8");
    table->unlockTable();
    EXPECT_FALSE(table->disableResyncOnPost());
    table->close();
    try {
        table->lockTable(false);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "T: Cannot perform this operation on a closed dataset");
    }
}

}  // namespace
}  // namespace dataset_test
