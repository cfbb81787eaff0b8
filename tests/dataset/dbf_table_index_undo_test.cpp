// A unique index that refuses a key undoes what the other indexes did: edits, appends and recalls
// on a table with several tags of the production index (a unique one whose condition leaves
// deleted rows out) and two .ndx files (one unique). After each refusal the file's rows are as
// they were and every index's order matches a sort of the rows read straight from the file,
// with and without deleted rows shown; the same row then posts once its key is free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "dbf/index/index_errors.h"
#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;
using dataset::Variant;

const std::vector<TestRow> kRows = {
    {{"Moore", "4", "400"}}, {{"Adams", "9", "150"}}, {{"Zed", "2", "900"}},   {{"Baker", "7", "150"}},
    {{"Clark", "1", "620"}, true}, {{"Jones", "5", "80"}}, {{"Evans", "3", "310"}},
};

std::string upperName(const StoredRow& row) {
    std::string key = byName(row);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

struct IndexOrder {
    const char* name;
    std::function<std::vector<int>(const std::filesystem::path&, bool showDeleted)> expected;
};

const std::vector<IndexOrder> kIndexes = {
    {"NAMES", [](const auto& file, bool all) { return sortedRows(file, byName, [&](const StoredRow& r) { return all || !r.deleted; }); }},
    {"AMTD",
     [](const auto& file, bool all) {
         return sortedRows(file, [](const StoredRow& r) { return -r.amount; }, [&](const StoredRow& r) { return all || !r.deleted; });
     }},
    // FOR .NOT. DELETED(): deleted rows have no key, shown or not.
    {"UDD", [](const auto& file, bool) { return sortedLiveRows(file, [](const StoredRow& r) { return r.dd; }); }},
    {"amount.ndx",
     [](const auto& file, bool all) {
         return sortedRows(file, [](const StoredRow& r) { return r.amount; }, [&](const StoredRow& r) { return all || !r.deleted; });
     }},
    {"uname.ndx", [](const auto& file, bool all) { return sortedRows(file, upperName, [&](const StoredRow& r) { return all || !r.deleted; }); }},
};

class DbfTableIndexUndo : public ::testing::Test {
protected:
    // Fresh files in a folder of their own.
    void SetUp() override {
        table.reset();
        folder = std::make_unique<TempFolder>();
        writeDbf(file(), kWorkerColumns, kRows);
        table = declaredTable(*folder, "P.DBF");
        table->open();
        table->addIndex("NAMES", "NAME");
        table->addIndex("AMTD", "AMOUNT", dataset::ixDescending);
        table->addIndex("UDD", "DD", dataset::ixUnique, ".NOT. DELETED()");
        table->addIndex("amount.ndx", "AMOUNT");
        table->addIndex("uname.ndx", "UPPER(NAME)", dataset::ixUnique);
    }
    std::filesystem::path file() const { return folder->path() / "P.DBF"; }
    // Every file of the table (the table, its production index, the .ndx files) as bytes.
    std::map<std::string, std::string> folderBytes() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder->path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    void expectIndexesMatchFile(const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(table->state(), dataset::dsBrowse);
        for (bool all : {false, true}) {
            table->setShowDeleted(all);
            for (const IndexOrder& index : kIndexes) {
                table->setIndexName(index.name);
                ASSERT_EQ(table->indexName(), index.name);
                EXPECT_EQ(table->visibleRecNos(), index.expected(file(), all)) << index.name << " all " << all;
            }
        }
        table->setShowDeleted(false);
        table->setIndexName("");
    }
    void goTo(int recNo) {
        table->setShowDeleted(true);
        table->setPhysicalRecNo(recNo);
        ASSERT_EQ(table->physicalRecNo(), recNo);
    }
    void setRow(const std::string& name, int dd, int amount) {
        table->fieldByName("NAME").setAsString(name);
        table->fieldByName("DD").setAsInteger(dd);
        table->fieldByName("AMOUNT").setAsInteger(amount);
    }
    std::string violation(const std::string& index) const {
        const std::string name = index.ends_with(".ndx") ? table->filePathFull() + index : index;
        return "Key violation: the unique index \"" + name + "\" already holds this key.";
    }

    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<DbfTable> table;
};

TEST_F(DbfTableIndexUndo, ARefusedKeyLeavesTheRowAndEveryIndexAsBefore) {
    struct Case {
        const char* what;
        const char* refuser;
        std::function<void()> prepare;   // may be empty
        std::function<void()> refused;   // raises the key violation
        std::function<void()> repair;    // the same change with a free key, posted
    };
    const std::vector<Case> cases = {
        {"edit repeating a live row's DD", "UDD", {},
         [&] {
             goTo(1);
             table->edit();
             setRow("Aaron", 9, 5);  // NAMES and AMTD change before UDD refuses
             table->post();
         },
         [&] {
             table->fieldByName("DD").setAsInteger(11);
             table->post();
         }},
        {"edit repeating a name in another case", "uname.ndx", {},
         [&] {
             goTo(1);
             table->edit();
             setRow("adams", 12, 5);  // every tag of the production index changes first
             table->post();
         },
         [&] {
             table->fieldByName("NAME").setAsString("Adamson");
             table->post();
         }},
        {"append repeating a live row's DD", "UDD", {},
         [&] {
             table->append();
             setRow("Quinn", 2, 1);
             table->post();
         },
         [&] {
             table->fieldByName("DD").setAsInteger(13);
             table->post();
         }},
        {"append repeating the name of a deleted row", "uname.ndx", {},
         [&] {
             table->append();
             setRow("CLARK", 14, 3);  // deleted rows keep their keys where no condition drops them
             table->post();
         },
         [&] {
             table->fieldByName("NAME").setAsString("Clarke");
             table->post();
         }},
        {"recall of a row whose DD another row took while it was deleted", "UDD",
         [&] {
             goTo(7);
             table->edit();
             table->fieldByName("DD").setAsInteger(1);  // Clark's, free while Clark is deleted
             table->post();
         },
         [&] {
             goTo(5);
             table->undelete();
         },
         [&] {
             table->cancel();
             goTo(7);
             table->edit();
             table->fieldByName("DD").setAsInteger(3);
             table->post();
             goTo(5);
             table->undelete();
             table->post();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.prepare) c.prepare();
        table->setShowDeleted(false);
        expectIndexesMatchFile("before");
        const std::vector<std::string> before = readDbfRecords(file());
        const std::map<std::string, std::string> filesBefore = folderBytes();

        try {
            c.refused();
            ADD_FAILURE() << "the key was taken";
        } catch (const dbf::index::DbfKeyViolationError& error) {
            EXPECT_EQ(error.what(), violation(c.refuser));
        }
        EXPECT_EQ(readDbfRecords(file()), before);
        // Every index is asked before any is changed: not a byte of any file moved, not even a
        // page another index split for the key.
        for (const auto& [name, bytes] : folderBytes())
            EXPECT_TRUE(bytes == filesBefore.at(name)) << name << " changed";
        EXPECT_NE(table->state(), dataset::dsBrowse);  // the change waits to be mended or cancelled

        // Mended while still pending, the same change posts and every index takes it.
        c.repair();
        EXPECT_EQ(table->state(), dataset::dsBrowse);
        EXPECT_NE(readDbfRecords(file()), before);
        expectIndexesMatchFile("repaired");

        // Cancelled instead, nothing changes.
        SetUp();
        if (c.prepare) c.prepare();
        try {
            c.refused();
        } catch (const dbf::index::DbfKeyViolationError&) {
        }
        table->cancel();
        EXPECT_EQ(readDbfRecords(file()), before);
        expectIndexesMatchFile("cancelled");
    }
}

// Rows appended one by one until the pages of the production index have split many times;
// before each, a change the unique tag refuses, posted through the tag before it, which would
// have split a page for the new key at the moments its page is full. Every refusal leaves every
// file as it was, byte for byte.
class DbfTableIndexSplit : public DbfTableIndexUndo {
protected:
    void SetUp() override {
        folder = std::make_unique<TempFolder>();
        writeDbf(file(), kWorkerColumns, {{{"A0000", "0", "0"}}});
        table = declaredTable(*folder, "P.DBF");
        table->open();
        table->addIndex("NAMES", "NAME");
        table->addIndex("UDD", "DD", dataset::ixUnique);
    }
    static std::string nameOf(int i) { return "N" + std::to_string(10000 + i); }
    void append(int i, int dd) {
        table->append();
        setRow(nameOf(i), dd, i);
        table->post();
    }
    // Row i goes in after refused(i) was refused (from row `from` on).
    void growWithRefusals(int from, const std::function<void(int)>& refused) {
        const std::uintmax_t firstSize = std::filesystem::file_size(folder->path() / "P.mdx");
        for (int i = 1; i <= 300; ++i) {
            if (i >= from) {
                const std::map<std::string, std::string> before = folderBytes();
                EXPECT_THROW(refused(i), dbf::index::DbfKeyViolationError) << i;
                table->cancel();
                for (const auto& [name, bytes] : folderBytes())
                    ASSERT_TRUE(bytes == before.at(name)) << name << " changed by the refused change " << i;
            }
            append(i, i);
        }
        EXPECT_GT(std::filesystem::file_size(folder->path() / "P.mdx"), firstSize + 2 * 512) << "pages were split on the way";
        table->setShowDeleted(false);
        table->setIndexName("NAMES");
        EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), byName));
        EXPECT_EQ(storedRows(file()).at(0).name, "A0000");
    }
};

TEST_F(DbfTableIndexSplit, ARefusedAppendLeavesEveryFileEvenWhereAnotherTagWouldSplitAPage) {
    growWithRefusals(1, [&](int i) { append(i, 0); });
}

// The first row renamed to the key the next row will have (the last page of the name tag) with a
// DD another row holds.
TEST_F(DbfTableIndexSplit, ARefusedEditLeavesEveryFileEvenWhereAnotherTagWouldSplitAPage) {
    growWithRefusals(2, [&](int i) {
        goTo(1);
        table->edit();
        table->fieldByName("NAME").setAsString(nameOf(i));
        table->fieldByName("DD").setAsInteger(1);
        table->post();
    });
}

}  // namespace
}  // namespace dataset_test
