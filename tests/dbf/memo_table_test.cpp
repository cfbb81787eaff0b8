// Tables with memo files: packing and restructuring keep every memo of the kept rows, a crash at
// any step of replacing the pair leaves a matching pair, two processes write memos side by side,
// the wait for the memo header block is bounded, and memory tables keep their memos.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"
#include "dbf/table_replacement.h"
#include "memo_text.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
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

std::string memoExtension(XBaseVersion level) { return level == xFoxPro ? ".fpt" : ".dbt"; }

struct Row {
    std::string key;
    std::string memo;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.key << "/" << row.memo.size(); }

// Keys r1..rN; every third row has no memo; rows whose flag is '*' are deleted.
std::vector<Row> sampleRows(const std::string& flags)
{
    std::vector<Row> rows;
    for (std::size_t i = 1; i <= flags.size(); ++i) {
        const std::string key = "r" + std::to_string(i);
        rows.push_back({key, i % 3 == 0 ? std::string() : memoText(key)});
    }
    return rows;
}

std::string createRows(const TempDir& dir, XBaseVersion level, int blockSize, const std::string& flags)
{
    const std::string name = dir.file("T.DBF");
    createTable(name, level, {{"KEY", 'C', 8}, {"NOTE", 'M', level == xFoxPro ? 4 : 10}, {"N", 'N', 4}}, 0, blockSize);
    auto table = openTable(name, pfExclusiveOpen);
    const std::vector<Row> rows = sampleRows(flags);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        image[0] = flags[i];
        writeFieldValue(*table, 0, rows[i].key, image.data());
        table->writeMemoField(1, rows[i].memo, image.data());
        writeFieldValue(*table, 2, static_cast<std::int64_t>(i + 1), image.data());
        table->insert(image.data());
    }
    table->close();
    return name;
}

std::vector<Row> readRows(DbfFile& table, int memoColumn = 1)
{
    std::vector<Row> rows;
    for (int i = 1; i <= table.recordCount(); ++i) {
        std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
        table.readRecord(i, image.data());
        rows.push_back({std::get<std::string>(readFieldValue(table, 0, image.data())),
                        memoColumn >= 0 ? table.readMemoField(memoColumn, image.data()) : std::string()});
    }
    return rows;
}

std::vector<Row> kept(const std::string& flags)
{
    std::vector<Row> rows;
    const std::vector<Row> all = sampleRows(flags);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (flags[i] != '*') rows.push_back(all[i]);
    return rows;
}

TEST(MemoPack, KeepsEveryMemoOfTheKeptRowsInACompactedMemoFile)
{
    const std::string flags = " ** *  * ";
    for (const auto& [level, blockSize] : {std::pair{xBaseIII, 512}, {xBaseIV, 1024}, {xFoxPro, 64}}) {
        TempDir dir;
        const std::string name = createRows(dir, level, blockSize, flags);
        const std::string memoName = dir.file("T" + memoExtension(level));
        const std::size_t before = readFile(memoName).size();
        {
            auto table = openTable(name, pfExclusiveOpen);
            table->restructureTable(nullptr, true);
            EXPECT_EQ(readRows(*table), kept(flags)) << level;
            table->close();
        }
        auto table = openTable(name, pfReadOnly);
        EXPECT_EQ(readRows(*table), kept(flags)) << level;
        EXPECT_EQ(filesIn(dir), (std::set<std::string>{"T.DBF", "T" + memoExtension(level)})) << level;

        // The memo file holds the kept memos only, one after another.
        const int block = table->memoFile()->recordSize();
        std::int64_t blocks = table->memoFile()->firstDataBlock();
        for (const Row& row : kept(flags)) {
            if (row.memo.empty()) continue;
            const std::int64_t bytes = static_cast<std::int64_t>(row.memo.size()) + (level == xBaseIII ? 2 : 8);
            blocks += (bytes + block - 1) / block;
        }
        const std::size_t after = readFile(memoName).size();
        EXPECT_EQ(after, static_cast<std::size_t>(blocks * block)) << level;
        EXPECT_LT(after, before) << level;
    }
}

TEST(MemoRestructure, NewFieldsKeepTheMemosAndADroppedMemoFieldTakesItsFile)
{
    TempDir dir;
    const std::string flags = "  *  ";
    const std::string name = createRows(dir, xBaseIII, 512, flags);
    {
        auto table = openTable(name, pfExclusiveOpen);
        DbfFieldDefs defs;
        defs.setDbfVersion(xBaseIII);
        for (int i : {1, 0, 2}) {  // memo first, then key and number, plus a new field
            DbfFieldDef& def = defs.addFieldDef();
            def.assign(table->fieldDefs()[i]);
        }
        defs.add("EXTRA", ftString, 5);
        table->restructureTable(&defs, false);
        ASSERT_EQ(table->fieldDefs()[0].fieldName(), "NOTE");
        std::vector<Row> rows;
        for (int i = 1; i <= table->recordCount(); ++i) {
            std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
            table->readRecord(i, image.data());
            rows.push_back({std::get<std::string>(readFieldValue(*table, 1, image.data())),
                            table->readMemoField(0, image.data())});
        }
        EXPECT_EQ(rows, sampleRows(flags)) << "restructuring keeps deleted rows";
    }
    {
        auto table = openTable(name, pfExclusiveOpen);
        DbfFieldDefs defs;
        defs.setDbfVersion(xBaseIII);
        defs.addFieldDef().assign(table->fieldDefs()[1]);
        table->restructureTable(&defs, false);
        EXPECT_EQ(table->memoFile(), nullptr);
        EXPECT_EQ(readRows(*table, -1).size(), flags.size());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.dbt"))) << "no field refers to it any more";
    // Each restructuring kept the table before it, with its memo file, as a numbered backup (the
    // rebuilt table took the name T_1 while it was written): T_2 the first table, T_3 the second.
    auto backup = openTable(dir.file("T_3.DBF"), pfReadOnly);
    ASSERT_FALSE(backup->memoFile()->isNull());
    std::string image(static_cast<std::size_t>(backup->recordSize()), ' ');
    backup->readRecord(2, image.data());
    EXPECT_EQ(backup->readMemoField(0, image.data()), memoText("r2"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("T_2.dbt")));
}

TEST(MemoPack, TableWhoseMemoFileIsMissingKeepsItsBlockNumbers)
{
    TempDir dir;
    const std::string name = createRows(dir, xFoxPro, 64, "* ");
    std::filesystem::remove(dir.file("T.fpt"));
    auto table = openTable(name, pfExclusiveOpen);
    const FieldValue second = recordValues(*table, 2)[1];
    ASSERT_NE(second, FieldValue());
    table->restructureTable(nullptr, true);
    ASSERT_EQ(table->recordCount(), 1);
    EXPECT_EQ(recordValues(*table, 1)[1], second);
    table->close();
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"T.DBF"}) << "no empty memo file made up";
}

// The helper process packs and dies at one step of putting the new pair in place: before the
// journal (0), with the journal written (1), after moving the memo file (2), after moving the
// table (3). Whatever the step, the next open sees a matching pair, the old one or the new one,
// and nothing else: the copies of a replacement never decided go with that open.
TEST(MemoPack, ACrashAtAnyStepOfTheReplacementLeavesAMatchingPair)
{
    const std::string flags = " * *  **";
    for (XBaseVersion level : {xBaseIII, xFoxPro}) {
        for (int step = 0; step <= 3; ++step) {
            TempDir dir;
            const std::string name = createRows(dir, level, 64, flags);
            const std::string memoName = dir.file("T" + memoExtension(level));
            const std::string oldTable = readFile(name);
            const std::string oldMemo = readFile(memoName);
            {
                ChildProcess child({"packcrash", name, std::to_string(step)});
                EXPECT_EQ(child.readLine(), "") << "it died before it finished";
                EXPECT_EQ(child.wait(), 42);
            }
            const bool decided = step >= 1;
            // Before the decision the rebuild's own journal is there, naming its copies.
            EXPECT_TRUE(std::filesystem::exists(replacementJournalName(name))) << step;
            EXPECT_EQ(replacementDecided(name), decided) << step;
            if (step == 2) {
                // The memo file is new while the table is still the old one: only the journal
                // makes them a pair again.
                EXPECT_EQ(readFile(name), oldTable);
                EXPECT_NE(readFile(memoName), oldMemo);
            }
            auto table = openTable(name, pfReadOnly);
            const std::vector<Row> expected = decided ? kept(flags) : sampleRows(flags);
            EXPECT_EQ(readRows(*table), expected) << level << " step " << step;
            EXPECT_FALSE(std::filesystem::exists(replacementJournalName(name))) << step;
            EXPECT_EQ(filesIn(dir), (std::set<std::string>{"T.DBF", "T" + memoExtension(level)})) << step;
        }
    }
}

TEST(MemoShared, TwoProcessesWritingMemosNeverShareABlock)
{
    TempDir dir;
    const std::string name = dir.file("T.DBF");
    createTable(name, xBaseIV, {{"KEY", 'C', 8}, {"NOTE", 'M', 10}}, 0, 512);
    constexpr int kEach = 60;
    {
        ChildProcess first({"appendmemos", name, std::to_string(kEach), "A"});
        ChildProcess second({"appendmemos", name, std::to_string(kEach), "B"});
        EXPECT_EQ(first.readLine(), "done");
        EXPECT_EQ(second.readLine(), "done");
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    auto table = openTable(name, pfReadOnly);
    ASSERT_EQ(table->recordCount(), 2 * kEach);
    std::set<std::string> keys;
    for (const Row& row : readRows(*table)) {
        keys.insert(row.key);
        EXPECT_EQ(row.memo, memoText(row.key));
    }
    EXPECT_EQ(keys.size(), 2u * kEach);
}

TEST(MemoShared, WaitForTheMemoHeaderBlockIsBounded)
{
    TempDir dir;
    const std::string name = dir.file("T.DBF");
    createTable(name, xBaseIII, {{"KEY", 'C', 8}, {"NOTE", 'M', 10}});
    DbfFile table;
    table.setFileName(name);
    table.setMode(pfReadWriteOpen);
    table.setLockWaitLimit(std::chrono::milliseconds(300));
    table.open();
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.initRecord(image.data());
    table.writeMemoField(1, "first", image.data());

    ChildProcess other({"lockmemo", name});
    ASSERT_EQ(other.readLine(), "locked");
    std::string fresh = image;
    const auto start = std::chrono::steady_clock::now();
    try {
        table.writeMemoField(1, "needs new blocks", fresh.data());
        ADD_FAILURE() << "wrote past a held header lock";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Memo file locked.");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Rewriting a memo in its own blocks needs no header lock.
    EXPECT_NO_THROW(table.writeMemoField(1, "again", image.data(), 5));
    EXPECT_EQ(table.readMemoField(1, image.data()), "again");

    other.closeInput();
    EXPECT_EQ(other.wait(), 0);
    EXPECT_NO_THROW(table.writeMemoField(1, "needs new blocks", fresh.data()));
    EXPECT_EQ(table.readMemoField(1, fresh.data()), "needs new blocks");
}

TEST(MemoMemory, MemoryTablesKeepTheirMemosThroughPackAndReopen)
{
    DbfFile table;
    table.setMode(pfMemoryCreate);
    table.setDbfVersion(xFoxPro);
    table.open();
    DbfFieldDefs defs;
    defs.setDbfVersion(xFoxPro);
    defs.add("KEY", ftString, 8);
    defs.add("NOTE", ftMemo, 4);
    table.finishCreate(defs, 64);
    ASSERT_FALSE(table.memoFile()->isNull());
    const std::string flags = "* * ";
    const std::vector<Row> rows = sampleRows(flags);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
        table.initRecord(image.data());
        image[0] = flags[i];
        writeFieldValue(table, 0, rows[i].key, image.data());
        table.writeMemoField(1, rows[i].memo, image.data());
        table.insert(image.data());
    }
    table.restructureTable(nullptr, true);
    EXPECT_EQ(readRows(table), kept(flags));
    table.close();
    table.setMode(pfMemoryOpen);
    table.open();
    EXPECT_EQ(readRows(table), kept(flags));
}

}  // namespace
}  // namespace dbf
