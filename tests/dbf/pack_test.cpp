// Packing and restructuring: deleted records go, fields change, the new file replaces the table
// in one step, and every failure leaves the table exactly as it was.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace dbf {
namespace {

using namespace test;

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
    createTable(name, xBaseIII, {{"NAME", 'C', 4}, {"AMOUNT", 'N', 8, 2}});
    auto table = openTable(name, pfExclusiveOpen);
    for (int i = 1; i <= 5; ++i) {
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        image[0] = flags[static_cast<std::size_t>(i - 1)];
        writeFieldValue(*table, 0, "r" + std::to_string(i), image.data());
        writeFieldValue(*table, 1, i * 1.25, image.data());
        table->insert(image.data());
    }
    table->close();
    return name;
}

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
    table->restructureTable(nullptr, true);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(table->recordCount(), 3);
    table->close();
    const std::string bytes = readFile(name);
    EXPECT_EQ(le32(bytes, 4), 3u);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(le16(bytes, 8) + 3 * le16(bytes, 10) + 1));
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"DSKWOR00.DBF"}) << "no temporary file remains";
}

TEST(Pack, OnlyTheStarMeansDeleted)
{
    TempDir dir;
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
    auto table = openTable(name, pfReadWriteOpen);
    try {
        table->restructureTable(nullptr, true);
        ADD_FAILURE() << "packed a shared table";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    table->close();
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(filesIn(dir).size(), 1u);
}

TEST(Pack, PackingUnderTryExclusiveReturnsToSharedUse)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, "*    ");
    auto table = openTable(name, pfReadWriteOpen);
    table->tryExclusive();
    ASSERT_FALSE(table->isSharedAccess());
    table->updateLock();
    table->restructureTable(nullptr, true);
    table->endExclusive();
    table->updateLock();
    EXPECT_TRUE(table->isSharedAccess());
    EXPECT_FALSE(table->bufferAhead());
    EXPECT_EQ(names(*table), (std::vector<std::string>{"r2", "r3", "r4", "r5"}));
    EXPECT_EQ(appendValues(*table, {std::string("new")}), 5);
}

TEST(Pack, AbortedPackLeavesTableAsItWasAndOpen)
{
    TempDir dir;
    const std::string name = fiveRecords(dir, " * * ");
    const std::string before = readFile(name);
    auto table = openTable(name, pfExclusiveOpen);
    std::vector<int> positions;
    table->setOnProgress([&](PagedFile&, int position, int max, bool& aborted, const std::string& message) {
        EXPECT_EQ(max, 5);
        EXPECT_EQ(message, "Packing records");
        positions.push_back(position);
        aborted = position == 3;
    });
    EXPECT_THROW(table->restructureTable(nullptr, true), SilentAbort);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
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
    table->restructureTable(&defs, false);
    ASSERT_EQ(table->fieldDefs().count(), 4);
    EXPECT_EQ(table->recordCount(), 5) << "restructuring alone keeps deleted records";
    const auto third = recordValues(*table, 3);
    EXPECT_EQ(third[0], FieldValue(3.7)) << "3.75 cut to one decimal";
    EXPECT_EQ(third[1], FieldValue(std::int64_t{3}));
    EXPECT_EQ(third[2], FieldValue(std::string("r3")));
    EXPECT_EQ(third[3], FieldValue());
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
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
        const std::string name = dir.file("t" + std::to_string(level) + ".dbf");
        std::vector<FieldSpec> fields = {{"NAME", 'C', 300}};
        if (level == xBaseVII) fields = {{"ID", '+', 4}, {"NAME", 'C', 30}};
        createTable(name, level, fields, 0x57);
        {
            auto table = openTable(name, pfExclusiveOpen);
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
        const int header = le16(after, 8);
        EXPECT_EQ(header, le16(before, 8)) << level;
        EXPECT_EQ(after.substr(4 + 4, static_cast<std::size_t>(header - 8)),
                  before.substr(4 + 4, static_cast<std::size_t>(header - 8)))
            << level << ": descriptors, language and counters carried over";
        EXPECT_EQ(le32(after, 4), 3u) << level;
        if (level == xBaseVII) {
            auto reread = openTable(name, pfReadOnly);
            EXPECT_EQ(recordValues(*reread, 3)[0], FieldValue(std::int64_t{3}));
        }
    }
}

TEST(Pack, MemoryTablesPackInPlace)
{
    DbfFile table;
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
