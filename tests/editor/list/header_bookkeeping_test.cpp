// The header's count and totals kept by the bookkeeping around inserting, posting, cancelling
// and deleting worker rows, on generated lists; after every scenario python3-dbfread reads the
// pair and finds the header equal to the sums recomputed from the worker file. The failure
// cases use a second program holding the worker file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "list_test_support.h"

namespace editor::test {
namespace {

// A list of three workers whose first row has an insurable total of 15 000 000.
ListContents listWithKnownRow(int rate = 30) {
    // A fixed first row makes the expected shares exact: 7 % of 15 000 000 is the 1 050 000 in
    // DSW_BIME, 20 % is the 3 000 000 and 3 % the 450 000 that the delete test takes off the
    // header.
    ListContents list = generateSampleList({.workers = 3, .rate = rate});
    FieldValues& row = list.workers[0];
    row["DSW_DD"] = std::int64_t{30};
    row["DSW_ROOZ"] = std::int64_t{500000};
    row["DSW_MAH"] = std::int64_t{15000000};
    row["DSW_MAZ"] = std::int64_t{0};
    row["DSW_MASH"] = std::int64_t{15000000};
    // The 200 000 between DSW_TOTL and DSW_MASH is what the snapshot test reads back as
    // DSW_NON_MASH.
    row["DSW_TOTL"] = std::int64_t{15200000};
    row["DSW_BIME"] = std::int64_t{1050000};
    return list;
}

// Keys every header field by name with its text, so comparing two of these maps checks the whole
// header row at once.
std::map<std::string, std::string> headerValues(const dataset::DataSet& header) {
    std::map<std::string, std::string> values;
    for (int i = 0; i < header.fieldCount(); ++i) values[header.field(i).fieldName()] = header.field(i).asString();
    return values;
}

std::int64_t value(const dataset::DataSet& table, const char* name) { return table.fieldByName(name).asLargeInt(); }

class HeaderBookkeeping : public ::testing::Test {
protected:
    dataset::DbfTable& worker() { return document.DSKWOR1; }
    dataset::DbfTable& header() { return document.DSKKAR1; }
    std::string check(long long expectedBic = 0) { return checkTotalsIndependently(folder.folder(), expectedBic); }
    // Reads row 0 from the file on disk, unlike value(header(), ...), which reads the row in
    // memory; the insert tests rely on the two differing.
    std::string storedHeader(const char* field) { return readStoredValue(folder.file("DSKKAR00.DBF"), 0, field); }
    // After a post, cancel, refused lock or failed pack the document must hold neither row's
    // snapshot nor the new-row flag, or the next change would be booked against a stale row.
    void expectNoSnapshot() {
        EXPECT_TRUE(document.currentDSKRecord().empty());
        EXPECT_TRUE(document.currentDSWRecord().empty());
        EXPECT_FALSE(document.currentRecordIsNew());
    }

    TempFolder folder;
    ListDocument document;
};

TEST_F(HeaderBookkeeping, SnapshotsHoldTheRowsAsTheyWere) {
    openList(document, folder, listWithKnownRow());
    // Editing a worker row takes the snapshots of both rows as they stand before any change.
    worker().edit();
    const auto& dsk = document.currentDSKRecord().lines();
    const auto& dsw = document.currentDSWRecord().lines();
    // One "NAME=value" line per field in field order; index 9 of the header is DSK_NUM, which is 3
    // for three workers.
    ASSERT_EQ(dsk.size(), 23u);
    ASSERT_EQ(dsw.size(), 28u);
    EXPECT_EQ(dsk[0], "DSK_ID=" + header().fieldByName("DSK_ID").asString());
    EXPECT_EQ(dsk[9], "DSK_NUM=3");
    EXPECT_EQ(dsw[17], "DSW_DD=30");
    EXPECT_EQ(dsw[21], "DSW_MASH=15000000");
    EXPECT_EQ(dsw[27], "DSW_NON_MASH=200000");
    EXPECT_EQ(document.currentDSWRecord().int64("DSW_TOTL"), 15200000);
    // The field changes after the snapshot was taken, so the snapshot still reads 0 for DSW_MAZ.
    worker().fieldByName("DSW_MAZ").setText("10");
    EXPECT_EQ(document.currentDSWRecord().int64("DSW_MAZ"), 0) << "the snapshot keeps the row as it was";
    EXPECT_FALSE(document.currentRecordIsNew());
    worker().post();
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, InsertThenCancelLeavesTheHeaderAsItWas) {
    openList(document, folder, generateSampleList({.workers = 3}));
    const auto before = headerValues(header());
    // Appending raises the count in memory from 3 to 4 straight away, while the file keeps 3 until
    // a money field changes.
    worker().append();
    EXPECT_TRUE(document.currentRecordIsNew());
    EXPECT_EQ(value(header(), "DSK_NUM"), 4) << "shown at once";
    EXPECT_EQ(storedHeader("DSK_NUM"), "3") << "written with the first money change";
    worker().cancel();
    EXPECT_EQ(headerValues(header()), before);
    EXPECT_EQ(storedHeader("DSK_NUM"), "3");
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, ANewRowStartsWithTheHeadersValues) {
    openList(document, folder, generateSampleList({.workers = 2}));
    worker().append();
    // A new row copies the header's workshop number, year, month and list number, so it always
    // belongs to the open list.
    for (const auto& [row, head] : {std::pair{"DSW_ID", "DSK_ID"}, std::pair{"DSW_YY", "DSK_YY"},
                                    std::pair{"DSW_MM", "DSK_MM"}, std::pair{"DSW_LISTNO", "DSK_LISTNO"}})
        EXPECT_EQ(worker().fieldByName(row).asString(), header().fieldByName(head).asString()) << row;
    EXPECT_EQ(worker().fieldByName("DSW_NAT").displayText(), "ايراني");
    for (const char* zero : {"DSW_PRATE", "DSW_MAZ", "DSW_ROOZ", "DSW_MAH", "DSW_MASH", "DSW_TOTL"}) {
        EXPECT_FALSE(worker().fieldByName(zero).isNull()) << zero;
        EXPECT_EQ(value(worker(), zero), 0) << zero;
    }
    // Days and the 7 % share start empty rather than zero, unlike the money fields above, so the
    // row cannot be posted without them.
    EXPECT_TRUE(worker().fieldByName("DSW_DD").isNull());
    EXPECT_TRUE(worker().fieldByName("DSW_BIME").isNull());
    worker().cancel();
}

TEST_F(HeaderBookkeeping, InsertTypeThenCancelOrPost) {
    // Each pass reopens a fresh list, so the cancel pass leaves nothing behind for the post pass.
    for (const bool posting : {false, true}) {
        SCOPED_TRACE(posting ? "post" : "cancel");
        openList(document, folder, generateSampleList({.workers = 3}));
        const auto before = headerValues(header());
        worker().append();
        worker().fieldByName("DSW_DD").setText("30");
        // DSW_ROOZ is a money field, so this change writes the header with its count of 4 before
        // the row itself is posted.
        worker().fieldByName("DSW_ROOZ").setText("500000");
        EXPECT_EQ(storedHeader("DSK_NUM"), "4") << "the money change posted the header";
        if (posting) {
            typeRequiredFields(worker());
            worker().post();
            EXPECT_EQ(value(header(), "DSK_NUM"), 4);
            // The posted row is physical row 3, after the three generated rows 0 to 2.
            EXPECT_EQ(readStoredValue(folder.file("DSKWOR00.DBF"), 3, "DSW_ROOZ"), "500000");
        } else {
            worker().cancel();
            EXPECT_EQ(headerValues(header()), before);
            EXPECT_EQ(storedHeader("DSK_NUM"), "3");
        }
        expectNoSnapshot();
        EXPECT_EQ(check(), "consistent");
    }
}

TEST_F(HeaderBookkeeping, EditThenCancelPutsTheHeaderBack) {
    openList(document, folder, listWithKnownRow());
    const auto before = headerValues(header());
    worker().edit();
    worker().fieldByName("DSW_MAZ").setText("700000");
    // The money change has already moved the header totals in memory; the cancel below must take
    // them all back.
    EXPECT_NE(headerValues(header()), before);
    worker().cancel();
    EXPECT_EQ(headerValues(header()), before);
    EXPECT_EQ(value(worker(), "DSW_MAZ"), 0);
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");

    // Without a money change the cancel re-posts the header unchanged.
    worker().edit();
    // DSW_IDNO is not a money field, so the header totals do not move.
    worker().fieldByName("DSW_IDNO").setText("55");
    worker().cancel();
    EXPECT_EQ(headerValues(header()), before);
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, DeletingTakesTheRowOffTheHeaderAndOutOfTheFile) {
    for (const int rate : {30, 25}) {
        SCOPED_TRACE(rate);
        openList(document, folder, listWithKnownRow(rate));
        const std::string removed = worker().fieldByName("DSW_ID1").asString();
        const std::int64_t employer = value(header(), "DSK_TKOSO");
        const std::int64_t unemployment = value(header(), "DSK_BIC");
        // The current row after opening is the fixed first row, so the header loses exactly its
        // shares.
        document.cancelOrDeleteCurrentRow();  // a row in browse state is deleted
        EXPECT_EQ(value(header(), "DSK_NUM"), 2);
        EXPECT_EQ(value(header(), "DSK_TKOSO"), employer - 3000000);
        // At rate 30 the 3 % share of 15 000 000, 450 000, is removed; at rate 25 DSK_BIC keeps
        // its value.
        EXPECT_EQ(value(header(), "DSK_BIC"), rate == 30 ? unemployment - 450000 : unemployment);
        EXPECT_EQ(worker().recordCount(), 2);
        EXPECT_EQ(worker().physicalRecordCount(), 2) << "packed, not only marked";
        for (int row = 0; row < 2; ++row)
            EXPECT_NE(readStoredValue(folder.file("DSKWOR00.DBF"), row, "DSW_ID1"), removed);
        expectNoSnapshot();
        // The check is given the DSK_BIC value read before the delete.
        EXPECT_EQ(check(unemployment), "consistent");
    }
}

// Some writers leave bytes after the fields of every record. Ctrl+Delete packs such a worker
// file field by field: the other rows keep every value, the file loses the padding and the row.
TEST_F(HeaderBookkeeping, DeletingFromAWorkerFileWithPaddedRecordsKeepsTheOtherRows) {
    openList(document, folder, listWithKnownRow());
    document.closeListTables();
    const std::string path = folder.file("DSKWOR00.DBF");
    std::vector<std::string> kept;  // read before the padding, which the peer reader does not know
    for (int row = 1; row < 3; ++row) kept.push_back(readStoredValue(path, row, "DSW_ID1") + readStoredValue(path, row, "DSW_LNAME"));
    std::string bytes = fileBytes(path);
    // Bytes 8–9 and 10–11 of a dBase header hold the header length and the record length, low byte
    // first.
    const std::size_t headerSize = static_cast<unsigned char>(bytes[8]) + 256u * static_cast<unsigned char>(bytes[9]);
    const std::size_t recordSize = static_cast<unsigned char>(bytes[10]) + 256u * static_cast<unsigned char>(bytes[11]);
    std::string padded = bytes.substr(0, headerSize);
    // Declares records 8 bytes longer; for a 300-byte record the new length 308 is written as
    // 0x34, 0x01.
    padded[10] = static_cast<char>((recordSize + 8) & 0xFF);
    padded[11] = static_cast<char>((recordSize + 8) >> 8);
    // Copies each whole record and appends the 8 bytes of "PADDING!"; the old end-of-file byte is
    // left out because it is shorter than a record.
    for (std::size_t at = headerSize; at + recordSize <= bytes.size(); at += recordSize)
        padded += bytes.substr(at, recordSize) + "PADDING!";
    // 0x1A is the dBase end-of-file marker, written again after the last padded record.
    padded += '\x1A';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << padded;

    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    document.cancelOrDeleteCurrentRow();
    EXPECT_EQ(worker().physicalRecordCount(), 2);
    // Two records at the original length plus the end-of-file byte: the pack rewrote the records
    // without the trailing 8 bytes.
    EXPECT_EQ(fileBytes(path).size(), headerSize + 2 * recordSize + 1) << "the rebuilt records end with their fields";
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(readStoredValue(path, row, "DSW_ID1") + readStoredValue(path, row, "DSW_LNAME"), kept[static_cast<std::size_t>(row)]);
    EXPECT_EQ(value(header(), "DSK_NUM"), 2);
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, AddingThenDeletingARowLeavesTheSharesWhereTheyWere) {
    openList(document, folder, generateSampleList({.workers = 2}));
    const auto before = headerValues(header());
    worker().append();
    worker().fieldByName("DSW_DD").setText("1");
    // Shares of 17.5 and 7.5 are not whole numbers, so this row tests how rounding is undone.
    worker().fieldByName("DSW_ROOZ").setText("250");  // 7 % is 17.5, 20 % is 50, 3 % is 7.5
    typeRequiredFields(worker());
    worker().post();
    EXPECT_EQ(check(), "consistent");
    worker().deleteRecord();
    // Exact equality means whatever rounding the post applied is taken off again by the delete,
    // leaving no half unit in the totals.
    EXPECT_EQ(headerValues(header()), before);
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, ControlDeleteCancelsARowBeingChanged) {
    openList(document, folder, listWithKnownRow());
    const auto before = headerValues(header());
    worker().edit();
    worker().fieldByName("DSW_MAZ").setText("900000");
    // In edit state the same call that deletes in browse state only cancels, and the header totals
    // return.
    document.cancelOrDeleteCurrentRow();
    EXPECT_EQ(worker().recordCount(), 3) << "the row being edited is not deleted";
    EXPECT_EQ(headerValues(header()), before);

    worker().append();
    worker().fieldByName("DSW_DD").setText("12");
    // For a row being inserted the call cancels it, so the count stays at 3.
    document.cancelOrDeleteCurrentRow();
    EXPECT_EQ(worker().recordCount(), 3) << "the new row vanishes";
    EXPECT_EQ(headerValues(header()), before);
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, PendingEditsArePostedHeaderFirst) {
    openList(document, folder, generateSampleList({.workers = 2}));
    header().edit();
    header().fieldByName("DSK_DISC").setText("ليست اصلاحي");
    worker().edit();
    worker().fieldByName("DSW_IDNO").setText("4321");
    // Both tables are posted, the header before the worker row, and both end in browse state.
    document.postPendingEdits();
    EXPECT_EQ(header().state(), dataset::dsBrowse);
    EXPECT_EQ(worker().state(), dataset::dsBrowse);
    EXPECT_EQ(readStoredValue(folder.file("DSKWOR00.DBF"), 0, "DSW_IDNO"), "4321");

    worker().append();
    worker().fieldByName("DSW_DD").setText("3");
    // A new row with days but no required values fails to post and is left in insert state rather
    // than dropped.
    EXPECT_THROW(document.postPendingEdits(), std::exception) << "a new row without its required values";
    EXPECT_EQ(worker().state(), dataset::dsInsert) << "the row stays for the user to mend or cancel";
    worker().cancel();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, ClosingWhileARowIsChangedPutsTheHeaderBackFirst) {
    openList(document, folder, listWithKnownRow());
    worker().append();
    worker().fieldByName("DSW_DD").setText("30");
    worker().fieldByName("DSW_ROOZ").setText("800000");
    // Closing with a money change pending restores the header before the tables close, so the file
    // is not left with the unposted row's count and totals.
    document.closeListTables();
    EXPECT_FALSE(worker().active());
    EXPECT_FALSE(header().active());
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, AnEditWhoseRowLockIsRefusedLeavesNoSnapshotBehind) {
    openList(document, folder, listWithKnownRow());
    PeerProcess peer;
    ASSERT_EQ(peer.send("open " + folder.file("DSKWOR00.DBF")), "ok");
    // The peer's lock on record 1 covers the first row, so the edit below must be refused.
    ASSERT_EQ(peer.send("lock 1"), "ok");

    worker().first();
    EXPECT_THROW(worker().edit(), std::exception);
    // The refused edit leaves the table in browse state and takes no snapshot.
    EXPECT_EQ(worker().state(), dataset::dsBrowse);
    expectNoSnapshot();

    // The next row is booked against its own snapshot, not the refused row's.
    worker().next();
    worker().edit();
    // The snapshot holds the row now being edited, not the first row whose edit was refused.
    EXPECT_EQ(document.currentDSWRecord().value("DSW_ID1"), worker().fieldByName("DSW_ID1").asString());
    worker().fieldByName("DSW_DD").setText("5");
    worker().post();
    EXPECT_EQ(check(), "consistent");

    // So is a delete after a refused delete.
    worker().first();
    // The delete of the locked first row is refused as well and also leaves no snapshot.
    EXPECT_THROW(worker().deleteRecord(), std::exception);
    expectNoSnapshot();
    ASSERT_EQ(peer.send("cancel"), "ok");
    worker().last();
    worker().edit();
    worker().fieldByName("DSW_MAZ").setText("120000");
    worker().post();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(HeaderBookkeeping, AFailedPackTakesTheDeletionBack) {
    openList(document, folder, listWithKnownRow());
    const std::string workerBefore = fileBytes(folder.file("DSKWOR00.DBF"));
    const std::string headerBefore = fileBytes(folder.file("DSKKAR00.DBF"));
    const auto before = headerValues(header());
    PeerProcess peer;
    // The peer only opens the file without locking a row, so the delete itself goes ahead but the
    // pack that follows cannot get the file to itself.
    ASSERT_EQ(peer.send("open " + folder.file("DSKWOR00.DBF")), "ok");

    worker().next();
    const std::string kept = worker().fieldByName("DSW_ID1").asString();
    // Remembered so the test can check that the cursor returns to the same physical row after the
    // rollback.
    const int recNo = worker().physicalRecNo();
    try {
        worker().deleteRecord();
        ADD_FAILURE() << "packed while another program has the file open";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Exclusive access is required for this operation.");
    }
    // The row is back, the files are as they were, and nothing is held for the next change.
    EXPECT_EQ(worker().state(), dataset::dsBrowse);
    EXPECT_EQ(worker().recordCount(), 3);
    EXPECT_EQ(worker().physicalRecNo(), recNo);
    EXPECT_EQ(worker().fieldByName("DSW_ID1").asString(), kept);
    EXPECT_FALSE(worker().isDeleted());
    EXPECT_EQ(headerValues(header()), before);
    // Both files are compared byte for byte, so neither the deletion mark nor the header's lowered
    // totals reached the disk.
    EXPECT_EQ(fileBytes(folder.file("DSKWOR00.DBF")), workerBefore);
    EXPECT_EQ(fileBytes(folder.file("DSKKAR00.DBF")), headerBefore);
    expectNoSnapshot();
    EXPECT_EQ(check(), "consistent");

    // Once the other program lets go, the same delete goes through.
    ASSERT_EQ(peer.send("close"), "ok");
    worker().deleteRecord();
    EXPECT_EQ(worker().physicalRecordCount(), 2);
    EXPECT_EQ(value(header(), "DSK_NUM"), 2);
    EXPECT_EQ(check(), "consistent");
}

}  // namespace
}  // namespace editor::test
