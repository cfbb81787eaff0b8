// Record operations: the blank record, appending in shared and exclusive modes, auto-increment,
// the lock field, record locks for editing, deletion marks, emptying, and index bookkeeping.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_globals.h"
#include "dbf/index_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

namespace dbf {
namespace {

using namespace test;

// Exercises DbfFile's record operations on real table files, mostly by reading the file's bytes
// back with readFile, le16 and le32 rather than through the engine. Tables come from createTable
// and tableWithRecords, and records go in through appendValues or insertRecords. Edits follow the
// order readRecord, lockRecord, change the image, unlockRecord; unlockRecord is where an edit
// reaches the file and the indexes. Header bytes 4–7 (record count), 8–9 (header size) and 10–11
// (record size) are the offsets checked throughout. FakeIndex takes the place of index files, so
// the order of index calls and the undoing of a refused key can be seen. kWorker gives a 14-byte
// record: deletion flag, 10-byte NAME, 3-byte DAYS.
const std::vector<FieldSpec> kWorker = {{"NAME", 'C', 10}, {"DAYS", 'N', 3}};

// Builds the three date bytes that header bytes 1–3 are compared with, from the local clock: years
// since 1900 modulo 256, month counted from 1, and day of month.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return std::string{static_cast<char>(local.tm_year % 256), static_cast<char>(local.tm_mon + 1),
                       static_cast<char>(local.tm_mday)};
}

// Creates a kWorker table at t.dbf with count records, appended under an exclusive open and then
// closed so the header is written. Record i holds "row<i>" and i modulo 1000; for example, record
// 1500 holds "row1500" and 500.
std::string tableWithRecords(const TempDir& dir, int count, XBaseVersion level = xBaseIII)
{
    const std::string name = dir.file("t.dbf");
    createTable(name, level, kWorker);
    auto table = openTable(name, pfExclusiveOpen);
    for (int i = 1; i <= count; ++i) appendValues(*table, {"row" + std::to_string(i), std::int64_t{i % 1000}});
    table->close();
    return name;
}

TEST(Insert, SharedAppendWritesRecordHeaderAndEndMarkAtOnce)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 3);
    auto table = openTable(name, pfReadWriteOpen);
    EXPECT_EQ(appendValues(*table, {std::string("fourth"), std::int64_t{4}}), 4);
    const std::string bytes = readFile(name);  // before close: nothing is held back
    const int header = le16(bytes, 8);
    const int record = le16(bytes, 10);
    // The header, four 14-byte records and one end-mark byte. In shared mode nothing is held back,
    // so the length already counts the fourth record.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(header + 4 * record + 1));
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(le32(bytes, 4), 4u);
    EXPECT_EQ(bytes.substr(1, 3), today());
    // Record 4 as stored: a blank deletion flag, "fourth" padded to NAME's 10 bytes, then 4
    // right-aligned in DAYS' 3 bytes, 14 bytes in all.
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(header + 3 * record), static_cast<std::size_t>(record)),
              " fourth      4");
}

// Record numbers are ints: a table of 2 147 483 647 records (a sparse file) takes no more, in any
// mode, and is left as it was.
TEST(Insert, TableOfTheLargestCountIsRefusedAnAppend)
{
    TempDir dir;
    const std::string name = dir.file("huge.dbf");
    RawTable raw;
    raw.fields = {{"F", 'C', 1}};
    raw.headerCount = std::numeric_limits<int>::max();
    raw.endOfFile = false;
    // Only the header, with a count of INT_MAX and no end mark; the single 1-byte field makes each
    // record 2 bytes.
    const std::string header = tableBytes(raw);
    writeFile(name, header);
    const std::uintmax_t length = header.size() + 2ull * std::numeric_limits<int>::max();
    // Grows the file to exactly the header plus INT_MAX records of 2 bytes, so the count and the
    // length agree when the table is opened.
    std::filesystem::resize_file(name, length);
    for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        auto table = openTable(name, mode);
        ASSERT_EQ(table->recordCount(), std::numeric_limits<int>::max());
        try {
            appendValues(*table, {std::string("x")});
            ADD_FAILURE() << "appended record 2147483648";
        } catch (const DbfError& e) {
            EXPECT_STREQ(e.what(), "The table holds 2147483647 records, the most a table can hold.");
        }
        table->close();
        // After the refused append and the close, both the length and the header bytes must be
        // unchanged, in each mode.
        EXPECT_EQ(std::filesystem::file_size(name), length) << mode;
        std::ifstream in(name, std::ios::binary);
        std::string start(header.size(), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, header) << mode;
    }
}

// Many records appended under one hold of the append lock: the records in one write with the
// count and the end mark, shared at once, exclusive at close.
TEST(Insert, BatchAppendWritesItsRecordsWithOneCountAndEndMark)
{
    for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const std::string name = tableWithRecords(dir, 3);
        auto table = openTable(name, mode);
        // The append lock is held across insertRecords, which here takes five packed record images
        // in one call.
        table->updateLock();
        const auto size = static_cast<std::size_t>(table->recordSize());
        // Five record images built by hand, each starting from spaces (a blank deletion flag),
        // holding batch4..batch8 and 4..8.
        std::string images;
        for (int i = 4; i <= 8; ++i) {
            std::string image(size, ' ');
            writeFieldValue(*table, 0, std::string("batch" + std::to_string(i)), image.data());
            writeFieldValue(*table, 1, std::int64_t{i}, image.data());
            images += image;
        }
        // insertRecords returns the number of the first record it added: records 4 to 8 follow the
        // three already there.
        EXPECT_EQ(table->insertRecords(images.data(), 5), 4);
        if (mode == pfExclusiveOpen) {
            EXPECT_EQ(le32(readFile(name), 4), 3u) << "exclusive: the count waits for the close";
            table->close();
        }
        const std::string bytes = readFile(name);
        const int header = le16(bytes, 8);
        EXPECT_EQ(le32(bytes, 4), 8u);
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(header) + 8 * size + 1);
        EXPECT_EQ(bytes.back(), '\x1A');
        EXPECT_EQ(bytes.substr(1, 3), today());
        // The five images land after record 3 exactly as built, followed by a single end mark.
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(header) + 3 * size), images + '\x1A');
        if (mode == pfReadWriteOpen) {
            EXPECT_EQ(recordValues(*table, 8)[0], FieldValue(std::string("batch8")));
            // Two more images after record 8 start at record 9.
            EXPECT_EQ(table->insertRecords(images.data(), 2), 9) << "the next batch follows on";
        }
    }
}

// A pass reads the file in blocks; what it read serves that pass only: the next pass, a read
// outside any pass and an edit under its lock see what another opener changed or appended
// meanwhile, and this opener's own writes show in its running pass at once.
TEST(ReadPasses, BlocksServeOnePassAndTheNextSeesAnotherOpenersChanges)
{
    TempDir dir;
    // 6000 records of 14 bytes make 84 000 bytes of records.
    constexpr int kRecords = 6000;  // a record is 14 bytes: several blocks
    const std::string name = tableWithRecords(dir, kRecords);
    auto table = openTable(name, pfReadWriteOpen);
    table->updateLock();
    auto other = openTable(name, pfReadWriteOpen);
    other->updateLock();
    const auto nameOf = [&](DbfFile& file, int recNo) { return std::get<std::string>(recordValues(file, recNo)[0]); };
    // Changes a record's NAME through the second opener in lock, write, unlock order, so the
    // change is in the file once unlockRecord returns.
    const auto change = [&](int recNo, const std::string& text) {
        std::string image(static_cast<std::size_t>(other->recordSize()), ' ');
        other->lockRecord(recNo, image.data(), true);
        writeFieldValue(*other, 0, text, image.data());
        other->unlockRecord(recNo, image.data());
    };

    {
        // In the first pass, at record 10, the other opener changes records 20 and 5000 and
        // appends one. Whether a changed row shows its old or new name depends on which block this
        // pass had already read.
        const ReadPass pass(*table);
        for (int recNo = 1; recNo <= kRecords; ++recNo) {
            const std::string read = nameOf(*table, recNo);
            // A changed row reads as its block had it: before or after the change.
            if (recNo == 20 || recNo == 5000) EXPECT_TRUE(read == "row" + std::to_string(recNo) || read.starts_with("edited"));
            else ASSERT_EQ(read, "row" + std::to_string(recNo));
            if (recNo == 10) {
                change(20, "edited20");
                change(5000, "edited5000");
                appendValues(*other, {std::string("appended"), std::int64_t{0}});
            }
        }
    }
    {
        const ReadPass pass(*table);
        // A new pass takes the count and blocks afresh, so it sees 6001 records and both edits.
        EXPECT_EQ(table->recordCount(), kRecords + 1);
        EXPECT_EQ(nameOf(*table, 20), "edited20");
        EXPECT_EQ(nameOf(*table, 5000), "edited5000");
        EXPECT_EQ(nameOf(*table, kRecords + 1), "appended");

        // An edit started in a pass starts from the row as stored now.
        ASSERT_EQ(nameOf(*table, 30), "row30");
        change(30, "edited30");
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        // readRecord may give the name held in this pass's block; after lockRecord the image must
        // hold the stored row, so the edit starts from "edited30".
        table->readRecord(30, image.data());
        table->lockRecord(30, image.data(), true);
        // Offset 1 skips the deletion flag and reads NAME's first 8 bytes.
        EXPECT_EQ(std::string_view(image).substr(1, 8), "edited30");
        writeFieldValue(*table, 0, std::string("mine30"), image.data());
        table->unlockRecord(30, image.data());
        EXPECT_EQ(nameOf(*table, 30), "mine30") << "this opener's own write shows in its pass";
    }
    change(40, "edited40");
    EXPECT_EQ(nameOf(*table, 40), "edited40") << "outside a pass every read goes to the file";
}


TEST(Insert, ExclusiveAppendWritesHeaderOnlyAtCloseOrBatchUpdate)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 1);
    const std::string before = readFile(name);
    auto table = openTable(name, pfExclusiveOpen);
    table->updateLock();  // exclusive: through the window
    ASSERT_TRUE(table->bufferAhead());
    for (int i = 2; i <= 3000; ++i) appendValues(*table, {std::string("r"), std::int64_t{i % 1000}});
    // After three thousand appends, bytes 4–7 still hold the count of 1 the file had before the
    // open.
    EXPECT_EQ(le32(readFile(name), 4), 1u) << "header untouched while appending";
    // batchUpdate writes the count of 3000 and an end mark without closing the table.
    table->batchUpdate();
    std::string bytes = readFile(name);
    EXPECT_EQ(le32(bytes, 4), 3000u);
    EXPECT_EQ(bytes.back(), '\x1A');
    for (int i = 3001; i <= 3002; ++i) appendValues(*table, {std::string("r"), std::int64_t{1}});
    table->close();
    bytes = readFile(name);
    const int header = le16(bytes, 8);
    const int record = le16(bytes, 10);
    EXPECT_EQ(le32(bytes, 4), 3002u);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(header + 3002 * record + 1));
    EXPECT_EQ(bytes.back(), '\x1A');
    // Record 1 is still byte for byte what it was before the open.
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(header), static_cast<std::size_t>(record)),
              before.substr(static_cast<std::size_t>(header), static_cast<std::size_t>(record)));
    auto reread = openTable(name, pfReadOnly);
    // Record 2999 was appended with 2999 % 1000 = 999 in DAYS.
    EXPECT_EQ(recordValues(*reread, 2999)[1], FieldValue(std::int64_t{999}));
}

TEST(Insert, BlankRecordHasEveryFieldEmpty)
{
    struct Case {
        XBaseVersion level;
        std::vector<FieldSpec> fields;
        std::string blank;
    };
    // Expected blank images for each level. Level III fills every byte with spaces (1 + 3 + 2 + 8
    // + 10 = 24). Level VII leaves the flag and the L field as spaces and the 19 bytes of C, I, +
    // and O as zero. FoxPro gives Y 8 zero bytes, T 8 spaces and M 4 zero bytes after the flag.
    const Case cases[] = {
        {xBaseIII, {{"C", 'C', 3}, {"N", 'N', 2}, {"D", 'D', 8}, {"M", 'M', 10}}, std::string(24, ' ')},
        {xBaseVII, {{"C", 'C', 3}, {"I", 'I', 4}, {"A", '+', 4}, {"O", 'O', 8}, {"L", 'L', 1}},
         " " + std::string(19, '\0') + " "},
        {xFoxPro, {{"Y", 'Y', 8, 4}, {"T", 'T', 8}, {"M", 'M', 4}}, " " + std::string(8, '\0') + std::string(8, ' ') + std::string(4, '\0')},
    };
    TempDir dir;
    for (const Case& c : cases) {
        createTable(dir.file("b.dbf"), c.level, c.fields);
        auto table = openTable(dir.file("b.dbf"), pfExclusiveOpen);
        // Filled with '?' so that any byte initRecord leaves untouched shows in the comparison.
        std::string image(static_cast<std::size_t>(table->recordSize()), '?');
        table->initRecord(image.data());
        EXPECT_EQ(image, c.blank) << c.level;
        // For FoxPro only the memo field must read back as an empty value; at the other levels
        // every field must.
        for (int i = 0; i < table->fieldDefs().count(); ++i)
            if (c.level != xFoxPro || table->fieldDefs()[i].nativeFieldType() == 'M')
                EXPECT_EQ(readFieldValue(*table, i, image.data()), FieldValue()) << c.level << " field " << i;
    }
}

TEST(Insert, AutoIncrementContinuesAcrossOpeners)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    createTable(name, xBaseVII, {{"ID", '+', 4}, {"NAME", 'C', 5}});
    auto first = openTable(name, pfReadWriteOpen);
    auto second = openTable(name, pfReadWriteOpen);
    // The appends give ID no value, so it comes from the table's counter: 0, 1, 2 in append order,
    // whichever opener appends.
    EXPECT_EQ(appendValues(*first, {FieldValue(), std::string("a")}), 1);
    EXPECT_EQ(appendValues(*second, {FieldValue(), std::string("b")}), 2);
    EXPECT_EQ(appendValues(*first, {FieldValue(), std::string("c")}), 3);
    EXPECT_EQ(recordValues(*second, 1)[0], FieldValue(std::int64_t{0}));
    EXPECT_EQ(recordValues(*second, 2)[0], FieldValue(std::int64_t{1}));
    EXPECT_EQ(recordValues(*second, 3)[0], FieldValue(std::int64_t{2}));
    // The 32-bit word at 68 + 42, inside the ID field's descriptor, holds the next value: 3 after
    // 0, 1 and 2 were given out.
    EXPECT_EQ(le32(readFile(name), 68 + 42), 3u) << "the next value is kept in the descriptor";

    first->batchStart();  // a batch copy keeps the values it brings
    std::string image(static_cast<std::size_t>(first->recordSize()), ' ');
    first->initRecord(image.data());
    // 99 is given explicitly; inside batchStart and batchFinish the insert keeps it rather than
    // drawing from the counter.
    writeFieldValue(*first, 0, std::int64_t{99}, image.data());
    first->insert(image.data());
    first->batchFinish();
    EXPECT_EQ(recordValues(*second, 4)[0], FieldValue(std::int64_t{99}));
}

TEST(RecordLocks, LockedRecordIsRefusedToAnotherOpenerAtOnce)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 8);
    auto editor = openTable(name, pfReadWriteOpen);
    auto other = openTable(name, pfReadWriteOpen);
    std::string image(static_cast<std::size_t>(editor->recordSize()), ' ');
    editor->readRecord(7, image.data());
    editor->lockRecord(7, image.data(), true);
    // lockRecord with true as its third argument leaves prevBuffer holding a copy of the image as
    // it was when locked.
    ASSERT_NE(editor->prevBuffer(), nullptr);
    EXPECT_EQ(std::string(editor->prevBuffer(), image.size()), image);

    std::string theirs(image.size(), ' ');
    other->readRecord(7, theirs.data());
    try {
        // The second opener is refused at once with "Record locked."; the lock covers record 7
        // only, so record 6 can still be locked.
        other->lockRecord(7, theirs.data(), false);
        ADD_FAILURE() << "locked twice";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Record locked.");
    }
    EXPECT_NO_THROW(other->lockRecord(6, theirs.data(), false)) << "other records stay free";
    other->unlockRecord(6, theirs.data());

    writeFieldValue(*editor, 1, std::int64_t{77}, image.data());
    // unlockRecord writes the changed image and releases the lock, so the other opener reads 77
    // and can then lock record 7.
    editor->unlockRecord(7, image.data());
    EXPECT_EQ(recordValues(*other, 7)[1], FieldValue(std::int64_t{77}));
    EXPECT_NO_THROW(other->lockRecord(7, theirs.data(), false)) << "released by unlockRecord";
}

TEST(RecordLocks, DeletionMarkIsWrittenThroughLockAndUnlock)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 3);
    auto table = openTable(name, pfReadWriteOpen);
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(2, image.data());
    table->lockRecord(2, image.data(), false);
    image[0] = '*';
    // The deletion mark is set in the image and recordDeleted is called while the lock is held;
    // the byte reaches the file with unlockRecord.
    table->recordDeleted(2, image.data());
    table->unlockRecord(2, image.data());
    const std::string bytes = readFile(name);
    // header + record is the first byte of record 2, its deletion flag.
    EXPECT_EQ(bytes[le16(bytes, 8) + le16(bytes, 10)], '*');
    table->lockRecord(2, image.data(), false);
    image[0] = ' ';
    table->recordRecalled(2, image.data());
    table->unlockRecord(2, image.data());
    EXPECT_EQ(readFile(name)[le16(bytes, 8) + le16(bytes, 10)], ' ');
}

TEST(RecordLocks, LockFieldIsStampedWithCounterTimeAndComputerName)
{
    PlatformDescription platform = PlatformDescription::program();
    platform.computerName = "DESK7";
    // Installs a platform whose computer name is DESK7 so the lock field's name bytes are known;
    // the default platform is installed again at the end.
    DbfGlobals::install(platform);
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    // A 12-byte _DBASELOCK character field makes lockField() non-null. It starts at byte 6 of the
    // image, after the flag and NAME's 5 bytes.
    createTable(name, xBaseIII, {{"NAME", 'C', 5}, {"_DBASELOCK", 'C', 12}});
    auto table = openTable(name, pfReadWriteOpen);
    ASSERT_NE(table->lockField(), nullptr);
    appendValues(*table, {std::string("a")});
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(1, image.data());
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The lock field's 12 bytes hold a 16-bit counter at 0, the year and month at 5 and 6, and the
    // first four letters of the computer name at 8.
    const std::string afterAppend = image.substr(6);
    const int counter = le16(afterAppend, 0);
    EXPECT_EQ(counter, 0x2021) << "the blank counter, stamped once";
    EXPECT_EQ(afterAppend.substr(8), "DESK");  // twelve bytes hold eight of stamp, four of name
    EXPECT_EQ(afterAppend[5], static_cast<char>(local.tm_year % 256));
    EXPECT_EQ(afterAppend[6], static_cast<char>(local.tm_mon + 1));

    table->lockRecord(1, image.data(), false);
    std::string onDisk(image.size(), ' ');
    table->readRecord(1, onDisk.data());
    // Locking raises the counter by one in the stored record before unlockRecord is called.
    EXPECT_EQ(le16(onDisk.substr(6), 0), counter + 1) << "the lock is stamped into the file at once";
    table->unlockRecord(1, image.data());
    DbfGlobals::install(PlatformDescription::program());
}

TEST(Zap, LeavesOnlyTheHeader)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 5);
    auto table = openTable(name, pfExclusiveOpen);
    table->zap();
    table->close();
    const std::string bytes = readFile(name);
    // Zap leaves a file exactly as long as its header, with no records, no end mark and a count of
    // 0.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(le16(bytes, 8)));
    EXPECT_EQ(le32(bytes, 4), 0u);
}

// An index that records what it is told and refuses keys on request.
class FakeIndex : public IndexFile {
public:
    // With refuse set, insert and update throw "Key violation."; remove, recordDeleted and
    // regenerate only record what they are told.
    explicit FakeIndex(std::string tag, bool refuse = false) : m_tag(std::move(tag)), m_refuse(refuse) {}
    void open() override {}
    void close() override {}
    std::vector<std::string> indexNames() const override { return {m_tag}; }
    bool forceClose() const override { return false; }
    void insert(int recNo, const char*) override
    {
        if (m_refuse) throw DbfError("Key violation.");
        keys.push_back(recNo);
    }
    void remove(int recNo, const char*) override { std::erase(keys, recNo); }
    void update(int recNo, const char*, const char* newRecord) override
    {
        if (m_refuse) throw DbfError("Key violation.");
        // Keeps byte 1 of newRecord, the first byte of NAME, so a test can tell which image each
        // update was given.
        updates.push_back({recNo, newRecord[1]});
    }
    void recordDeleted(int recNo, const char*) override { deleted.push_back(recNo); }
    void recordRecalled(int, const char*) override {}
    void regenerate() override { ++regenerated; }
    std::unique_ptr<IndexFile> createCopyFor(DbfFile&, const std::string&) override { return nullptr; }
    void prepareRename(const std::string&) override {}

    std::vector<int> keys;
    std::vector<std::pair<int, char>> updates;
    std::vector<int> deleted;
    int regenerated = 0;

private:
    std::string m_tag;
    bool m_refuse;
};

TEST(Indexes, RefusedKeyUndoesEarlierIndexesAndWritesNothing)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 2);
    const std::string before = readFile(name);
    auto table = openTable(name, pfReadWriteOpen);
    auto accepting = std::make_unique<FakeIndex>("A");
    FakeIndex* a = accepting.get();
    table->addIndexFile(std::move(accepting));
    // Index A accepts and is added first, and B refuses, so A's insert has already happened when B
    // throws.
    table->addIndexFile(std::make_unique<FakeIndex>("B", true));
    ASSERT_EQ(table->indexNames().size(), 2u);
    try {
        appendValues(*table, {std::string("x"), std::int64_t{1}});
        ADD_FAILURE() << "appended despite a refused key";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Key violation.");
    }
    // The undo calls remove on A with the record number it was given, which leaves keys empty.
    EXPECT_TRUE(a->keys.empty()) << "the key taken by the first index is removed again";
    EXPECT_EQ(readFile(name), before);

    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(1, image.data());
    table->lockRecord(1, image.data(), false);
    // Changes NAME's first byte from 'r' to 'Z'. unlockRecord updates A, is refused by B, then
    // updates A back with the stored image, and throws.
    image[1] = 'Z';
    EXPECT_THROW(table->unlockRecord(1, image.data()), DbfError);
    ASSERT_EQ(a->updates.size(), 2u) << "changed, then changed back";
    EXPECT_EQ(a->updates[0].second, 'Z');
    EXPECT_EQ(a->updates[1].second, 'r');
    EXPECT_EQ(readFile(name), before) << "neither written";
}

// A refused append has taken no auto-increment value: the header's counter is as it was, in
// the shared and in the exclusive modes, and the next append gets the value the refused one
// would have.
TEST(Indexes, RefusedAppendPutsTheAutoIncrementCounterBack)
{
    for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        TempDir dir;
        const std::string name = dir.file("t.dbf");
        createTable(name, xBaseVII, {{"ID", '+', 4}, {"NAME", 'C', 5}});
        {
            auto table = openTable(name, pfExclusiveOpen);
            appendValues(*table, {FieldValue(), std::string("a")});
            appendValues(*table, {FieldValue(), std::string("b")});
        }
        // The two records have taken ID values 0 and 1, so the header's counter holds 2.
        const std::string before = readFile(name);
        auto table = openTable(name, mode);
        auto refusing = std::make_unique<FakeIndex>("R", true);
        IndexFile* refuser = refusing.get();
        table->addIndexFile(std::move(refusing));
        EXPECT_THROW(appendValues(*table, {FieldValue(), std::string("x")}), DbfError) << mode;
        // flush pushes out whatever exclusive mode holds back, so a counter that was not put back
        // would show in the comparison.
        table->flush();
        EXPECT_EQ(readFile(name), before) << mode;
        table->removeIndexFile(refuser);
        appendValues(*table, {FieldValue(), std::string("c")});
        // With the refusing index removed, record 3 gets 2, the value the refused append would
        // have taken.
        EXPECT_EQ(recordValues(*table, 3)[0], FieldValue(std::int64_t{2})) << mode;
    }
}

TEST(Indexes, IndexesHearOfAppendsDeletionsAndRebuilds)
{
    TempDir dir;
    const std::string name = tableWithRecords(dir, 2);
    auto table = openTable(name, pfExclusiveOpen);
    auto index = std::make_unique<FakeIndex>("A");
    FakeIndex* a = index.get();
    table->addIndexFile(std::move(index));
    // The index hears of the append as record 3; deleting record 2 and zapping reach it as
    // recordDeleted and one regenerate.
    EXPECT_EQ(appendValues(*table, {std::string("x"), std::int64_t{1}}), 3);
    EXPECT_EQ(a->keys, std::vector<int>{3});
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->recordDeleted(2, image.data());
    EXPECT_EQ(a->deleted, std::vector<int>{2});
    table->zap();
    EXPECT_EQ(a->regenerated, 1);
}

}  // namespace
}  // namespace dbf
