// Packing and restructuring: deleted records go, fields change, the new file replaces the table
// in one step, and every failure leaves the table exactly as it was.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace dbf {
namespace {

using namespace test;

// Lists the bare file names in the folder, so the tests can tell that a pack left no temporary,
// backup or journal file behind.
std::set<std::string> filesIn(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Five records "r1".."r5"; the flags give each one's deletion byte.
std::string fiveRecords(const TempDir& dir, const std::string& flags)
{
    const std::string name = dir.file("DSKWOR00.DBF");
    // Two fields, a four-character NAME and an AMOUNT eight wide with two decimals, follow the
    // deletion byte in each record.
    createTable(name, xBaseIII, {{"NAME", 'C', 4}, {"AMOUNT", 'N', 8, 2}});
    auto table = openTable(name, pfExclusiveOpen);
    for (int i = 1; i <= 5; ++i) {
        // The buffer starts as blanks and initRecord then sets its empty values; the flag written
        // next replaces whatever deletion byte the init left.
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        // flags must hold at least five characters: character i - 1 becomes record i's first byte,
        // so " * * " marks records 2 and 4 deleted.
        image[0] = flags[static_cast<std::size_t>(i - 1)];
        writeFieldValue(*table, 0, "r" + std::to_string(i), image.data());
        // Amounts are i * 1.25, so record 3 holds 3.75, the value the restructure test later cuts
        // to one decimal.
        writeFieldValue(*table, 1, i * 1.25, image.data());
        table->insert(image.data());
    }
    // Closing ends the exclusive open, so the caller can reopen the file in any mode.
    table->close();
    return name;
}

// Reads the first field of every record in order; deleted records are included, since no deletion
// byte is checked here.
std::vector<std::string> names(DbfFile& table)
{
    std::vector<std::string> result;
    for (int i = 1; i <= table.recordCount(); ++i)
        result.push_back(std::get<std::string>(recordValues(table, i)[0]));
    return result;
}

TEST(Pack, DeletedRecordsGoAndTheTableEndsRight)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, " * * ");
    auto table = openTable(name, pfExclusiveOpen);
    // No field definitions keeps the structure as it is; true asks for records flagged deleted to
    // be dropped.
    table->restructureTable(nullptr, true);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(table->recordCount(), 3);
    table->close();
    const std::string bytes = readFile(name);
    // Bytes 4 to 7 of the header hold the record count, little-endian, and must agree with the
    // three records kept.
    EXPECT_EQ(le32(bytes, 4), 3u);
    // Expected length: the header size stored at offset 8, plus three records of the size stored
    // at 10, plus the one end-of-file byte checked next.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(le16(bytes, 8) + 3 * le16(bytes, 10) + 1));
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"DSKWOR00.DBF"}) << "no temporary file remains";
}

TEST(Pack, OnlyTheStarMeansDeleted)
{
    TempDir dir;
    // The fourth flag is a NUL byte, hence the explicit length of 5. Only records 2 and 5 carry
    // '*', so '?', '#' and NUL all count as kept.
    const std::string name = fiveRecords(dir, std::string("?*#\0*", 5));
    auto table = openTable(name, pfExclusiveOpen);
    table->restructureTable(nullptr, true);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"r1", "r3", "r4"}));
}

TEST(Pack, SharedModeIsRefusedAndTheFileUntouched)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, " * * ");
    const std::string before = readFile(name);
    // A read-write open is shared, so the pack must throw before it writes anything.
    auto table = openTable(name, pfReadWriteOpen);
    try {
        table->restructureTable(nullptr, true);
        ADD_FAILURE() << "packed a shared table";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    table->close();
    // Byte-for-byte equality with the copy read earlier shows the refusal changed nothing, and a
    // single file in the folder shows no temporary file was made.
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(filesIn(dir).size(), 1u);
}

TEST(Pack, PackingUnderTryExclusiveReturnsToSharedUse)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, "*    ");
    auto table = openTable(name, pfReadWriteOpen);
    // tryExclusive switches this shared opener to exclusive access only when no other process has
    // the file open; here none has, as the assert confirms.
    table->tryExclusive();
    ASSERT_FALSE(table->isSharedAccess());
    table->updateLock();
    table->restructureTable(nullptr, true);
    // endExclusive returns to the read-write mode. After the next lock update the opener reports
    // shared access again, with buffering ahead off.
    table->endExclusive();
    table->updateLock();
    EXPECT_TRUE(table->isSharedAccess());
    EXPECT_FALSE(table->bufferAhead());
    EXPECT_EQ(names(*table), (std::vector<std::string>{"r2", "r3", "r4", "r5"}));
    // Four records remain once r1 is dropped, so the appended record gets number 5.
    EXPECT_EQ(appendValues(*table, {std::string("new")}), 5);
}

TEST(Pack, AbortedPackLeavesTableAsItWasAndOpen)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, " * * ");
    const std::string before = readFile(name);
    auto table = openTable(name, pfExclusiveOpen);
    std::vector<int> positions;
    // The callback keeps each position it is handed and sets aborted when position 3 arrives; the
    // pack then throws SilentAbort out of that call.
    table->setOnProgress([&](PagedFile&, int position, int max, bool& aborted, const std::string& message) {
        EXPECT_EQ(max, 5);
        EXPECT_EQ(message, "Packing records");
        positions.push_back(position);
        aborted = position == 3;
    });
    EXPECT_THROW(table->restructureTable(nullptr, true), SilentAbort);
    // Positions 0 to 3 show that progress starts at zero and stops at the abort, before record 4
    // is reached.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
    // After the abort the old table is still open and readable with all five records, deleted ones
    // included.
    EXPECT_TRUE(table->active());
    EXPECT_EQ(table->recordCount(), 5);
    EXPECT_EQ(names(*table).front(), "r1");
    table->close();
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"DSKWOR00.DBF"}) << "the temporary file is removed";
}

TEST(Restructure, FieldsChangeAndTheOldTableStaysAsABackup)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, "  *  ");
    const std::string before = readFile(name);
    auto table = openTable(name, pfExclusiveOpen);
    // Each new field names its source by index through setCopyFrom: 0 is NAME, 1 is AMOUNT, and -1
    // copies nothing.
    DbfFieldDefs defs;
    defs.setDbfVersion(xBaseIII);
    auto add = [&](const std::string& fieldName, char type, int size, int decimals, int from) {
        DbfFieldDef& d = defs.addFieldDef();
        d.setFieldName(fieldName);
        d.setSize(size);
        d.setPrecision(decimals);
        d.setNativeFieldType(type);
        d.setCopyFrom(from);
    };
    add("AMOUNT", 'N', 6, 1, 1);  // narrower, one decimal
    add("WHOLE", 'N', 4, 0, 1);   // no decimals
    add("NAME", 'C', 2, 0, 0);    // shorter text
    add("NEW", 'L', 1, 0, -1);
    // false keeps the deleted records, so record 3 keeps its '*' flag through the rebuild.
    table->restructureTable(&defs, false);
    ASSERT_EQ(table->fieldDefs().count(), 4);
    EXPECT_EQ(table->recordCount(), 5) << "restructuring alone keeps deleted records";
    const auto third = recordValues(*table, 3);
    EXPECT_EQ(third[0], FieldValue(3.7)) << "3.75 cut to one decimal";
    // WHOLE reads the same 3.75 with no decimals and holds the integer 3.
    EXPECT_EQ(third[1], FieldValue(std::int64_t{3}));
    EXPECT_EQ(third[2], FieldValue(std::string("r3")));
    // NEW has no source field, so its value reads as empty.
    EXPECT_EQ(third[3], FieldValue());
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    // The raw image shows the deletion byte was carried over with the record.
    table->readRecord(3, image.data());
    EXPECT_EQ(image[0], '*');
    table->close();
    // The rebuilt table took the first free number while it was written, so the backup has the next.
    EXPECT_EQ(readFile(dir.file("DSKWOR00_2.DBF")), before) << "numbered backup of the old table";
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"DSKWOR00.DBF", "DSKWOR00_2.DBF"}));
}

TEST(Pack, EveryLevelKeepsItsHeaderThroughAPack)
{
    TempDir dir;
    for (const XBaseVersion level : {xFoxPro, xBaseVII, xBaseIV}) {
        // Each level gets its own file in the shared folder, named after the enum value.
        const std::string name = dir.file("t" + std::to_string(level) + ".dbf");
        // FoxPro and level IV get a 300-wide character field; level VII instead gets an ID of type
        // '+' followed by a 30-wide NAME.
        std::vector<FieldSpec> fields = {{"NAME", 'C', 300}};
        if (level == xBaseVII) fields = {{"ID", '+', 4}, {"NAME", 'C', 30}};
        createTable(name, level, fields, 0x57);
        {
            auto table = openTable(name, pfExclusiveOpen);
            // Four empty appends, then record 2 is marked deleted by rewriting its first byte, so
            // the pack keeps three records.
            for (int i = 0; i < 4; ++i) appendValues(*table, {});
            std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
            table->readRecord(2, image.data());
            image[0] = '*';
            table->writeRecord(2, image.data());
        }
        const std::string before = readFile(name);
        auto table = openTable(name, pfExclusiveOpen);
        table->restructureTable(nullptr, true);
        table->close();
        const std::string after = readFile(name);
        // The header size, stored at offset 8, must survive the pack unchanged.
        const int header = le16(after, 8);
        EXPECT_EQ(header, le16(before, 8)) << level;
        // Compares every byte from offset 8 up to the header's end. The first eight bytes include
        // the record count at 4, which the pack changes and the next check reads.
        EXPECT_EQ(after.substr(4 + 4, static_cast<std::size_t>(header - 8)),
                  before.substr(4 + 4, static_cast<std::size_t>(header - 8)))
            << level << ": descriptors, language and counters carried over";
        EXPECT_EQ(le32(after, 4), 3u) << level;
        if (level == xBaseVII) {
            auto reread = openTable(name, pfReadOnly);
            // After the pack, the test expects the ID of record 3 to read 3.
            EXPECT_EQ(recordValues(*reread, 3)[0], FieldValue(std::int64_t{3}));
        }
    }
}

// Tables other writers leave: padding after the fields, and fields whose type reads another
// width than the file stores. A pack either keeps every value or refuses, leaving the table.
TEST(Pack, CopiesFieldByFieldOrRefusesWhatItCannotReadWhole)
{
    // refusal is a fragment the error text must contain, or nullptr when the pack must succeed.
    struct Case {
        const char* what;
        RawTable raw;
        const char* refusal;  // nullptr: packs
    };
    // Builds a raw table from a version byte, field list and literal record images; padding is the
    // number of extra bytes each record carries past its fields.
    auto table = [](std::uint8_t version, std::vector<RawField> fields, std::vector<std::string> records,
                     int padding = 0) {
        RawTable raw;
        raw.version = version;
        raw.fields = std::move(fields);
        raw.records = std::move(records);
        raw.recordPadding = padding;
        return raw;
    };
    const RawField name{"NAME", 'C', 4};
    const RawField amount{"AMOUNT", 'N', 6, 2};
    // In the first case a record is 1 + 4 + 6 bytes of fields plus "PADDING!", 19 in all. In every
    // case the second record is the one flagged '*'.
    const Case cases[] = {
        {"eight bytes of padding after the fields",
         table(0x03, {name, amount}, {" ab    1.25PADDING!", "*cd    2.50PADDING!", " ef    3.75PADDING!"}, 8),
         nullptr},
        {"padding of a whole record size",
         table(0x03, {name}, {" ab " + std::string(200, 'x'), "*cd " + std::string(200, 'y'), " ef "}, 200),
         nullptr},
        {"integer field declared two bytes wide",
         table(0x30, {{"N", 'I', 2}, name}, {std::string(" \x01\x00" "ab  ", 7), std::string("*\x02\x00" "cd  ", 7)}),
         "field \"N\" is stored 2 bytes wide"},
        {"numeric field stored 25 wide",
         table(0x03, {{"BIG", 'N', 25}, name}, {" " + std::string(24, ' ') + "1ab  ", "*" + std::string(24, ' ') + "2cd  "}),
         "field \"BIG\" is stored 25 bytes wide"},
        {"currency field declared four bytes wide",
         table(0x30, {{"PAY", 'Y', 4}, name}, {std::string(" \x10\x27\x00\x00" "ab  ", 9), std::string("*\0\0\0\0" "cd  ", 9)}),
         "field \"PAY\" is stored 4 bytes wide"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("DSKWOR00.DBF");
        // tableBytes turns the description into file bytes; reading them back as before gives the
        // refusal check its reference.
        writeFile(path, tableBytes(c.raw));
        const std::string before = readFile(path);
        std::vector<std::vector<FieldValue>> kept;
        {
            auto reader = openTable(path, pfReadOnly);
            // Reads every record through a read-only opener and keeps, in order, the values of
            // those not flagged '*'; a successful pack must leave exactly these.
            for (int i = 1; i <= reader->recordCount(); ++i) {
                std::string image(static_cast<std::size_t>(reader->recordSize()), ' ');
                reader->readRecord(i, image.data());
                if (image[0] != '*') kept.push_back(recordValues(*reader, i));
            }
        }
        auto packed = openTable(path, pfExclusiveOpen);
        if (c.refusal == nullptr) {
            packed->restructureTable(nullptr, true);
            // A wrong count ends the whole test, because the comparison below indexes kept by
            // record number.
            ASSERT_EQ(packed->recordCount(), static_cast<int>(kept.size())) << c.what;
            for (int i = 1; i <= packed->recordCount(); ++i)
                EXPECT_EQ(recordValues(*packed, i), kept[static_cast<std::size_t>(i - 1)]) << c.what << " record " << i;
            int widths = 1;
            // The expected record size is the deletion byte plus the declared widths, so the first
            // case's eight bytes of padding disappear (1 + 4 + 6 = 11).
            for (const RawField& f : c.raw.fields) widths += f.size;
            EXPECT_EQ(packed->recordSize(), widths) << c.what << ": the rebuilt records end with their fields";
        } else {
            try {
                packed->restructureTable(nullptr, true);
                ADD_FAILURE() << c.what << ": packed";
            } catch (const DbfError& e) {
                // Only the fragment is checked; the full message goes into the failure output.
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
            }
            packed->close();
            EXPECT_EQ(readFile(path), before) << c.what << ": a refused pack leaves the table";
        }
        // Destroying the opener closes the table before the folder is listed.
        packed.reset();
        EXPECT_EQ(filesIn(dir), std::set<std::string>{"DSKWOR00.DBF"}) << c.what;
    }
}

// What a rebuild leaves when it dies: its journal names its copies. The next open removes them
// only when the journal is complete and its own, names files of the table's folder, and no live
// rebuild holds it; a journal cut short while being written goes alone (the copies come after it).
TEST(Pack, AnOpenRemovesOnlyWhatADeadRebuildsJournalNames)
{
    struct Case {
        const char* what;
        std::string journal;
        std::vector<std::string> leftovers;  // files beside the table the rebuild made
        bool held;                           // a live rebuild holds the journal
        bool removed;                        // the journal and the leftovers go
    };
    // Every well-formed journal in these cases starts with this line; the cases that cut it short
    // or replace it test how an open treats an incomplete or foreign journal.
    const std::string rebuild = "tarnwell table rebuild 1\n";
    const Case cases[] = {
        {"a rebuild that died copying", rebuild + "DSKWOR00_1.DBF\nDSKWOR00_1.dbt\nend\n",
         {"DSKWOR00_1.DBF", "DSKWOR00_1.dbt", "DSKWOR00.DBF.replace.new"}, false, true},
        {"a rebuild that died writing its journal's first line", "tarnwell table reb", {}, false, true},
        {"a rebuild that died writing its journal", rebuild + "DSKWOR00_1.DBF\n", {}, false, true},
        {"a rebuild still running", rebuild + "DSKWOR00_1.DBF\nend\n", {"DSKWOR00_1.DBF"}, true, false},
        {"a name outside the folder", rebuild + "../outside.txt\nend\n", {}, false, false},
        {"another program's file", "notes of the clerk\n", {}, false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The table is moved into a subfolder, so that "../outside.txt" in a journal names the
        // file placed beside that subfolder.
        std::filesystem::create_directory(dir.path() / "list");
        writeFile(dir.file("outside.txt"), "not the table's");
        const std::string name = fiveRecords(dir, " * * ");
        const std::string table = (dir.path() / "list" / "DSKWOR00.DBF").string();
        std::filesystem::rename(name, table);
        const std::string before = readFile(table);
        // The journal sits next to the table, under the table's name plus ".replace".
        const std::string journal = table + ".replace";
        writeFile(journal, c.journal);
        for (const std::string& file : c.leftovers) writeFile((dir.path() / "list" / file).string(), "partial");
        // The journal is opened in every case but locked only when a live rebuild is wanted; the
        // zeroed flock has length 0, so the lock covers the whole file.
        const int holder = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (c.held) ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0) << c.what;

        // Read-only and read-write opens must both see all five records, whatever they do with the
        // leftovers.
        for (const PagedFileMode mode : {pfReadOnly, pfReadWriteOpen}) {
            auto opened = openTable(table, mode);
            EXPECT_EQ(opened->recordCount(), 5) << c.what;
        }
        ::close(holder);
        std::set<std::string> expected = {"DSKWOR00.DBF"};
        // When nothing may be removed, the journal and every leftover must still be there.
        if (!c.removed) {
            expected.insert("DSKWOR00.DBF.replace");
            expected.insert(c.leftovers.begin(), c.leftovers.end());
        }
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "list"))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, expected) << c.what;
        // In no case may the table or the file outside the folder change.
        EXPECT_EQ(readFile(table), before) << c.what;
        EXPECT_EQ(readFile(dir.file("outside.txt")), "not the table's") << c.what;
    }
}

TEST(Pack, MemoryTablesPackInPlace)
{
    DbfFile table;
    // A table created in memory, with no file name; the pack must still drop the deleted first
    // record.
    table.setMode(pfMemoryCreate);
    table.setDbfVersion(xBaseIII);
    table.open();
    DbfFieldDefs defs;
    defs.add("NAME", ftString, 3);
    table.finishCreate(defs, 0);
    for (const char* n : {"a", "b", "c"}) appendValues(table, {std::string(n)});
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.readRecord(1, image.data());
    image[0] = '*';
    table.writeRecord(1, image.data());
    table.restructureTable(nullptr, true);
    EXPECT_EQ(names(table), (std::vector<std::string>{"b", "c"}));
}

}  // namespace
}  // namespace dbf
