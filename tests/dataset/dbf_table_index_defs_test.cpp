// Index definitions on real files: the collection itself, definitions declared before opening
// (opened, or created from their key), definitions described by the files a table opens with,
// what a missing index without a key does, progress and aborts of index builds, and the
// IndexFieldNames choice through the definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfIndexDef;
using dataset::DbfIndexDefs;
using dataset::DbfTable;

const std::vector<TestRow> kStaff = {
    {{"Moore", "4", "400"}}, {{"Adams", "9", "150"}}, {{"Zed", "2", "900"}},  {{"Baker", "7", "150"}},
    {{"Clark", "1", "620"}, true}, {{"Jones", "5", "80"}}, {{"Evans", "3", "310"}}, {{"Adams", "8", "55"}},
};

TEST(DbfIndexDefs, NamesCompareWithoutCaseAndAreUnique) {
    DbfIndexDefs defs;
    defs.add("NAMES", "NAME");
    defs.add("amount.ndx", "AMOUNT", dataset::ixUnique);
    defs.add("Later", "DD", dataset::ixDescending, "DD > 2");
    EXPECT_EQ(defs.count(), 3);
    ASSERT_NE(defs.find("names"), nullptr);
    EXPECT_EQ(defs.find("names")->sortField(), "NAME");
    EXPECT_EQ(defs.indexOf("AMOUNT.NDX"), 1);
    EXPECT_EQ(defs.find("later")->forExpression(), "DD > 2");
    EXPECT_EQ(defs.find("nosuch"), nullptr);
    try {
        defs.add("Names", "UPPER(NAME)");
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const dataset::DatabaseError& error) {
        EXPECT_STREQ(error.what(), "Duplicate index name 'Names'");
    }
    std::vector<std::string> names;
    for (const DbfIndexDef& def : defs) names.push_back(def.indexFile());
    EXPECT_EQ(names, (std::vector<std::string>{"NAMES", "amount.ndx", "Later"}));
    EXPECT_TRUE(defs.remove("AMOUNT.ndx"));
    EXPECT_FALSE(defs.remove("amount.ndx"));
    EXPECT_EQ(defs.count(), 2);
    EXPECT_EQ(defs[1].indexFile(), "Later");
}

class DbfTableIndexDefs : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "S.DBF"; }
    std::unique_ptr<DbfTable> newTable() { return declaredTable(folder, "S.DBF"); }
    std::vector<std::string> indexNames() {
        std::vector<std::string> names;
        for (const std::string& name : table->getIndexNames())
            names.push_back(std::filesystem::path(name).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> defNames() const {
        std::vector<std::string> names;
        for (const DbfIndexDef& def : table->indexDefs()) names.push_back(def.indexFile());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<int> orderOf(const std::string& indexName) {
        table->setIndexName(indexName);
        EXPECT_EQ(table->indexName(), indexName);
        return table->visibleRecNos();
    }

    TempFolder folder;
    std::unique_ptr<DbfTable> table = [this] {
        writeDbf(folder.path() / "S.DBF", kWorkerColumns, kStaff);
        return declaredTable(folder, "S.DBF");
    }();
};

TEST_F(DbfTableIndexDefs, DeclaredDefinitionsAreCreatedAtOpenAndKeptInStep) {
    table->indexDefs().add("NAMES", "NAME");
    table->indexes().add("AMTD", "AMOUNT", dataset::ixDescending);
    table->indexDefs().add("HIGH", "DD", 0, "DD > 4");
    table->indexDefs().add("amount.ndx", "AMOUNT");
    table->setIndexFieldNames("amount");  // closed: taken up at open by its name
    table->open();
    EXPECT_EQ(indexNames(), (std::vector<std::string>{"AMTD", "HIGH", "NAMES", "amount.ndx"}));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "S.mdx"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "amount.ndx"));
    EXPECT_EQ(orderOf("NAMES"), sortedLiveRows(file(), byName));
    EXPECT_EQ(orderOf("AMTD"), sortedLiveRows(file(), [](const StoredRow& r) { return -r.amount; }));
    EXPECT_EQ(orderOf("HIGH"), sortedRows(file(), [](const StoredRow& r) { return r.dd; },
                                          [](const StoredRow& r) { return !r.deleted && r.dd > 4; }));
    EXPECT_EQ(orderOf("amount.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));

    // An append reaches every declared index.
    table->appendRecord({std::string("Aaron"), std::int64_t{6}, std::int64_t{1}});
    EXPECT_EQ(orderOf("NAMES"), sortedLiveRows(file(), byName));
    EXPECT_EQ(orderOf("amount.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));
    table->close();

    // Declared definitions stay with the closed table and find their indexes at the next open;
    // the .ndx is opened with it again and stays in step.
    EXPECT_EQ(defNames(), (std::vector<std::string>{"AMTD", "HIGH", "NAMES", "amount.ndx"}));
    table->open();
    EXPECT_EQ(indexNames(), (std::vector<std::string>{"AMTD", "HIGH", "NAMES", "amount.ndx"}));
    table->appendRecord({std::string("Yates"), std::int64_t{10}, std::int64_t{2}});
    EXPECT_EQ(orderOf("amount.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));
    EXPECT_EQ(orderOf("HIGH"), sortedRows(file(), [](const StoredRow& r) { return r.dd; },
                                          [](const StoredRow& r) { return !r.deleted && r.dd > 4; }));
}

TEST_F(DbfTableIndexDefs, TheFilesDescribeTheirIndexesAndTemporaryTagDefinitionsGoAtClose) {
    table->open();
    table->addIndex("NAMES", "UPPER(NAME)", dataset::ixUnique);
    table->addIndex("RICH", "AMOUNT", dataset::ixDescending, "AMOUNT > 100");
    table->addIndex("dd.ndx", "DD");
    table->close();

    // Another table object on the same file: its definitions come from the files.
    table = newTable();
    EXPECT_EQ(table->indexDefs().count(), 0);
    table->fieldDefs().update();  // read from the closed table
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES", "RICH"}));
    table->open();
    table->openIndexFile("dd.ndx");
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES", "RICH", "dd.ndx"}));
    struct Described {
        const char* name;
        const char* sortField;
        dataset::IndexOptions options;
        const char* forExpression;
    };
    const Described described[] = {
        {"names", "UPPER(NAME)", dataset::ixUnique, ""},
        {"RICH", "AMOUNT", dataset::ixDescending, "AMOUNT > 100"},
        {"DD.NDX", "DD", 0, ""},
    };
    for (const Described& d : described) {
        SCOPED_TRACE(d.name);
        const DbfIndexDef* def = table->indexDefs().find(d.name);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->sortField(), d.sortField);
        EXPECT_EQ(def->options(), d.options);
        EXPECT_EQ(def->forExpression(), d.forExpression);
        EXPECT_TRUE(def->temporary());
    }

    // IndexFieldNames reads and chooses through the definitions.
    table->setIndexFieldNames(" upper(name) ");
    EXPECT_EQ(table->indexName(), "NAMES");
    EXPECT_EQ(table->indexFieldNames(), "UPPER(NAME)");
    table->setIndexFieldNames("dd");
    EXPECT_EQ(table->indexName(), "dd.ndx");
    EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), [](const StoredRow& r) { return r.dd; }));
    table->setIndexFieldNames("DD * 2");
    EXPECT_EQ(table->indexName(), "");
    EXPECT_EQ(table->indexFieldNames(), "");

    // A declared definition is not temporary and stays; temporary tag definitions go, the
    // .ndx one stays so the file comes back with the table.
    table->close();
    EXPECT_EQ(defNames(), (std::vector<std::string>{"dd.ndx"}));
    table->open();
    EXPECT_EQ(indexNames(), (std::vector<std::string>{"NAMES", "RICH", "dd.ndx"}));

    // A closed index file is not opened with the table any more: its definition goes.
    table->closeIndexFile("dd.ndx");
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES", "RICH"}));
    table->openIndexFile("dd.ndx");
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES", "RICH", "dd.ndx"}));

    // DeleteIndex frees the definition; DeleteMdxFile drops those of its tags.
    table->deleteIndex("dd.ndx");
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES", "RICH"}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dd.ndx"));
    table->deleteIndex("rich");
    EXPECT_EQ(defNames(), (std::vector<std::string>{"NAMES"}));
    EXPECT_TRUE(table->deleteMdxFile());
    EXPECT_TRUE(table->indexDefs().empty());
    table->close();
    table->open();
    EXPECT_TRUE(table->getIndexNames().empty());

    // Definitions the files of one table described are not carried to another table, whose
    // rows would otherwise be written into this table's .ndx.
    table->addIndex("dd.ndx", "DD");
    table->close();
    EXPECT_EQ(defNames(), (std::vector<std::string>{"dd.ndx"}));
    writeDbf(folder.path() / "OTHER.DBF", kWorkerColumns, workerRows(2));
    table->setTableName("OTHER.DBF");
    EXPECT_TRUE(table->indexDefs().empty());
    table->open();
    EXPECT_TRUE(table->getIndexNames().empty());
    table->appendRecord({std::string("Other"), std::int64_t{99}, std::int64_t{1}});
    table->close();
    table->setTableName("S.DBF");
    table->open();
    table->openIndexFile("dd.ndx");
    EXPECT_EQ(orderOf("dd.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.dd; }));
}

TEST_F(DbfTableIndexDefs, AMissingIndexWithoutAKeyGoesToOnIndexMissing) {
    struct Case {
        const char* name;
        const char* sortField;
        bool readOnly;
        int handler;  // 0 none, 1 drops the definition, 2 keeps it
        bool opens;
    };
    const Case cases[] = {
        {"GONE", "", false, 0, true},        {"gone.ndx", "", false, 0, true},
        {"GONE", "", false, 1, true},        {"gone.ndx", "", false, 2, false},
        {"GONE", "", false, 2, false},       {"GONE", "NAME", true, 2, false},
        {"gone.ndx", "NAME", true, 1, true}, {"other.mdx", "NAME", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " readOnly " + std::to_string(c.readOnly) + " handler " +
                     std::to_string(c.handler));
        table = newTable();
        table->setReadOnly(c.readOnly);
        table->indexDefs().add("NAMES", "NAME");  // not missing: made or opened
        table->indexDefs().add(c.name, c.sortField);
        int asked = 0;
        if (c.handler != 0) {
            table->onIndexMissing = [&](bool& deleteLink) {
                ++asked;
                EXPECT_TRUE(deleteLink);
                deleteLink = c.handler == 1;
            };
        }
        if (c.readOnly) {
            // A read-only table cannot make NAMES either: make it beforehand.
            DbfTable writer("W");
            writer.setFilePath(folder.folder());
            writer.setTableName("S.DBF");
            writer.open();
            if (writer.getIndexNames().empty()) writer.addIndex("NAMES", "NAME");
        }
        if (c.opens) {
            table->open();
            EXPECT_TRUE(table->active());
            EXPECT_EQ(table->indexDefs().find(c.name), nullptr);
            EXPECT_NE(table->indexDefs().find("NAMES"), nullptr);
        } else {
            EXPECT_THROW(table->open(), dataset::SilentAbort);
            EXPECT_FALSE(table->active());
            EXPECT_NE(table->indexDefs().find(c.name), nullptr);
        }
        EXPECT_EQ(asked, c.handler != 0 ? 1 : 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone.ndx"));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.mdx"));
        table->close();
    }
}

TEST_F(DbfTableIndexDefs, BuildsReportProgressAndAnAbortedBuildLeavesNoIndex) {
    std::vector<TestRow> rows;
    for (int i = 0; i < 250; ++i)
        rows.push_back({{std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i), std::to_string(i % 17),
                         std::to_string((i * 37) % 1000)}});
    writeDbf(file(), kWorkerColumns, rows);
    table = newTable();
    table->open();
    std::vector<std::pair<int, int>> reports;
    std::vector<std::string> messages;
    int abortAt = -1;
    table->onProgress = [&](DbfTable& sender, int position, int max, bool& aborted, const std::string& message) {
        EXPECT_EQ(&sender, table.get());
        EXPECT_FALSE(message.empty());
        reports.emplace_back(position, max);
        messages.push_back(message);
        aborted = abortAt >= 0 && position >= abortAt;
    };
    auto wholeRun = [&] {
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), std::make_pair(0, 250));
        EXPECT_EQ(reports.back(), std::make_pair(250, 250));
        for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1].first, reports[i].first);
    };

    // The first tag makes the production index; aborted, no file is left.
    abortAt = 100;
    EXPECT_THROW(table->addIndex("FIRST", "NAME"), dataset::SilentAbort);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "S.mdx"));
    EXPECT_TRUE(table->getIndexNames().empty());
    abortAt = -1;
    reports.clear();
    table->addIndex("NAMES", "NAME");
    wholeRun();
    const std::string buildMessage = messages.back();

    // Aborted builds: a new tag in the existing production index, an .ndx file.
    struct Aborted {
        const char* name;
        const char* expression;
        const char* file;
    };
    for (const Aborted& a : {Aborted{"AMT", "AMOUNT", ""}, Aborted{"dd.ndx", "DD", "dd.ndx"}}) {
        SCOPED_TRACE(a.name);
        reports.clear();
        abortAt = 100;
        EXPECT_THROW(table->addIndex(a.name, a.expression), dataset::SilentAbort);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().first, 100);
        EXPECT_EQ(indexNames(), (std::vector<std::string>{"NAMES"}));
        EXPECT_EQ(table->indexDefs().find(a.name), nullptr);
        if (*a.file) EXPECT_FALSE(std::filesystem::exists(folder.path() / a.file));
    }
    // The production index is as it was: it takes a tag of the aborted name afterwards.
    abortAt = -1;
    reports.clear();
    table->addIndex("AMT", "AMOUNT");
    wholeRun();
    EXPECT_EQ(orderOf("AMT"), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));

    // A regeneration reports each index's build; aborted, it leaves every index as it was.
    table->addIndex("dd.ndx", "DD");
    reports.clear();
    table->regenerateIndexes();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::make_pair(250, 250)), 3);
    reports.clear();
    abortAt = 50;
    EXPECT_THROW(table->regenerateIndexes(), dataset::SilentAbort);
    abortAt = -1;
    EXPECT_EQ(orderOf("NAMES"), sortedLiveRows(file(), byName));
    EXPECT_EQ(orderOf("AMT"), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));
    EXPECT_EQ(orderOf("dd.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.dd; }));

    // The handler is handed over only for those calls: packing rebuilds the indexes without it.
    messages.clear();
    table->first();
    table->deleteRecord();
    table->tryExclusive();
    table->packTable();
    table->endExclusive();
    EXPECT_FALSE(messages.empty());  // the pack's own reports
    EXPECT_EQ(std::count(messages.begin(), messages.end(), buildMessage), 0);
    EXPECT_EQ(orderOf("dd.ndx"), sortedLiveRows(file(), [](const StoredRow& r) { return r.dd; }));
    table->close();

    // Aborting the build of a definition's index at open ends the open; nothing is left.
    table->indexDefs().add("upper.ndx", "UPPER(NAME)");
    abortAt = 10;
    EXPECT_THROW(table->open(), dataset::SilentAbort);
    EXPECT_FALSE(table->active());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "upper.ndx"));
}

}  // namespace
}  // namespace dataset_test
