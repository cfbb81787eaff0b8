// Two real processes on one table: record locks between them, rows appended by the other
// program appearing at the end, and exclusive use refused while the other has the file open.
#include <gtest/gtest.h>

#include "peer_process.h"
#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using namespace dataset;

class DbfTableSharing : public ::testing::Test {
protected:
    void SetUp() override {
        writeDbf(path(), kWorkerColumns, workerRows(3));
        table = declaredTable(folder, "W.DBF");
        table->open();
        ASSERT_EQ(peer.send("open " + path().string()), "ok");
    }
    std::filesystem::path path() const { return folder.path() / "W.DBF"; }

    TempFolder folder;
    std::unique_ptr<DbfTable> table;
    PeerProcess peer;
};

TEST_F(DbfTableSharing, RowLockedByTheOtherProgramCannotBeEdited) {
    ASSERT_EQ(peer.send("edit 2"), "ok");
    table->next();
    try {
        table->edit();
        FAIL() << "edited a row the other program has locked";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Record locked.");
    }
    EXPECT_EQ(table->state(), dsBrowse);
    // A delete of that row fails before its lock, in browse state too.
    EXPECT_THROW(table->deleteRecord(), std::exception);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(readDbfRecords(path())[1][0], ' ');

    ASSERT_EQ(peer.send("cancel"), "ok");
    table->edit();
    EXPECT_EQ(table->state(), dsEdit);
}

// The engine's refusal reaches the error event, which may fail, abort or retry the edit.
TEST_F(DbfTableSharing, EditErrorEventSeesTheLockRefusal) {
    ASSERT_EQ(peer.send("edit 1"), "ok");
    std::vector<std::string> seen;
    table->onEditError = [&](DataSet&, const std::exception& error, DataAction& action) {
        seen.push_back(error.what());
        if (seen.size() == 1) {
            action = daAbort;
        } else {
            EXPECT_EQ(peer.send("cancel"), "ok");  // the other program lets go; try again
            action = daRetry;
        }
    };
    EXPECT_THROW(table->edit(), SilentAbort);
    EXPECT_EQ(table->state(), dsBrowse);
    table->edit();
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(seen, (std::vector<std::string>{"Record locked.", "Record locked."}));
}

TEST_F(DbfTableSharing, CancelGivesTheRowLockBack) {
    table->edit();
    EXPECT_EQ(peer.send("edit 1"), "error Record locked.");
    table->cancel();
    EXPECT_EQ(peer.send("edit 1"), "ok");
    EXPECT_EQ(peer.send("set NAME PEER"), "ok");
    EXPECT_EQ(peer.send("post"), "ok");
    // A refresh reads the rows again, the other program's change with them.
    std::vector<std::string> events;
    table->beforeRefresh = [&](DataSet&) { events.push_back("BeforeRefresh"); };
    table->afterRefresh = [&](DataSet&) { events.push_back("AfterRefresh"); };
    EXPECT_EQ(table->fieldByName("NAME").asString(), "A");
    table->refresh();
    EXPECT_EQ(table->fieldByName("NAME").asString(), "PEER");
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeRefresh", "AfterRefresh"}));
}

// The other program changes a row this one shows; an edit of another field of that row, with a
// value assigned while browsing or without, lands on the stored row and keeps the other change.
TEST_F(DbfTableSharing, EditStartsFromTheRowTheOtherProgramStored) {
    struct Case {
        const char* what;
        bool assignWhileBrowsing;  // AMOUNT given in browse state, before the edit
        bool deleteInstead;        // the edit is a delete of the row
    };
    const Case cases[] = {
        {"edit", false, false},
        {"value assigned while browsing, then edit", true, false},
        {"delete", false, true},
    };
    for (const Case& c : cases) {
        table->close();
        ASSERT_EQ(peer.send("close"), "ok");
        writeDbf(path(), kWorkerColumns, workerRows(3));
        table->open();
        ASSERT_EQ(peer.send("open " + path().string()), "ok");
        table->next();
        ASSERT_EQ(table->fieldByName("NAME").asString(), "B") << c.what;
        if (c.assignWhileBrowsing) table->fieldByName("AMOUNT").setAsLargeInt(777);
        ASSERT_EQ(peer.send("edit 2"), "ok");
        ASSERT_EQ(peer.send("set NAME PEER"), "ok");
        ASSERT_EQ(peer.send("post"), "ok");
        if (c.deleteInstead) {
            table->deleteRecord();
        } else {
            table->edit();
            table->fieldByName("DD").setAsInteger(29);
            table->post();
        }
        const StoredRow row = storedRows(path()).at(1);
        EXPECT_EQ(row.name, "PEER") << c.what << ": the other program's change stays";
        EXPECT_EQ(row.deleted, c.deleteInstead) << c.what;
        if (!c.deleteInstead) EXPECT_EQ(row.dd, 29) << c.what;
        if (c.assignWhileBrowsing) EXPECT_EQ(row.amount, 777) << c.what;
    }
}

TEST_F(DbfTableSharing, RowAppendedByTheOtherProgramAppearsAtTheEnd) {
    table->next();
    table->next();
    EXPECT_EQ(table->fieldByName("NAME").asString(), "C");
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(peer.send("append D 4"), "ok 4");
    EXPECT_EQ(table->recordCount(), 4);
    table->next();
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->fieldByName("NAME").asString(), "D");
    EXPECT_EQ(table->fieldByName("DD").asInteger(), 4);
    table->next();
    EXPECT_TRUE(table->eof());
    // Going to the end again finds a row appended after Eof was reached.
    EXPECT_EQ(peer.send("append DD 5"), "ok 5");
    table->last();
    EXPECT_EQ(table->fieldByName("NAME").asString(), "DD");
    EXPECT_EQ(table->recNo(), 5);
    // Our own append lands after it.
    table->append();
    table->fieldByName("NAME").setAsString("E");
    table->post();
    EXPECT_EQ(table->recNo(), 6);
    EXPECT_EQ(peer.send("count"), "ok 6");
}

TEST_F(DbfTableSharing, ExclusiveUseIsRefusedWhileTheOtherProgramHasTheFileOpen) {
    table->next();
    table->deleteRecord();
    const auto before = readDbfRecords(path());
    table->tryExclusive();
    EXPECT_FALSE(table->exclusive());
    try {
        table->packTable();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    table->endExclusive();
    EXPECT_FALSE(table->exclusive());
    EXPECT_EQ(readDbfRecords(path()), before);
    EXPECT_EQ(before[1][0], '*');
    // Once the other program has closed the file, exclusive use is granted.
    EXPECT_EQ(peer.send("close"), "ok");
    table->tryExclusive();
    EXPECT_TRUE(table->exclusive());
    table->packTable();
    table->endExclusive();
    EXPECT_EQ(readDbfRecords(path()).size(), 2u);
    EXPECT_EQ(peer.send("open " + path().string()), "ok");
}

}  // namespace
}  // namespace dataset_test
