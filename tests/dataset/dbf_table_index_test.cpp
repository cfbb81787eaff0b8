// Index order on real files: indexes made through the table object (tags of the production
// .mdx and .ndx files), choosing them by name or key, the order checked against a sort of the
// rows read straight from the file across appends, edits, deletes, recalls, packs and reopening,
// Locate through an index against Locate by scanning, and the index file listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;
using dataset::Variant;

const std::vector<TestRow> kPeople = {
    {{"Smith", "1", "100"}},  {{"smythe", "2", "200"}}, {{"Jones", "3", "300"}}, {{"Smart", "4", "400"}},
    {{"Smalley", "5", "500"}, true}, {{"SMALL", "6", "600"}}, {{"Jones", "7", "700"}},
};

class DbfTableIndex : public ::testing::Test {
protected:
    DbfTable& open(bool exclusive = false) {
        table->setExclusive(exclusive);
        table->open();
        return *table;
    }
    std::string name() { return table->fieldByName("NAME").asString(); }
    std::filesystem::path file() const { return folder.path() / "P.DBF"; }

    TempFolder folder;
    std::unique_ptr<DbfTable> table = [this] {
        writeDbf(folder.path() / "P.DBF", kWorkerColumns, kPeople);
        return declaredTable(folder, "P.DBF");
    }();
};

TEST_F(DbfTableIndex, IndexesChosenByNameOrKeyOrderTheRows) {
    open();
    table->addIndex("NAMES", "NAME");
    table->addIndex("AMT", "AMOUNT", dataset::ixDescending);
    table->addIndex("upper.ndx", "UPPER(NAME)");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 3, 4, 6, 7}));  // nothing chosen yet

    table->setIndexName("NAMES");
    EXPECT_EQ(table->indexName(), "NAMES");
    EXPECT_EQ(table->indexFieldNames(), "NAME");
    EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), byName));
    EXPECT_EQ(name(), "Smith");  // the current row stays
    table->first();
    EXPECT_EQ(name(), "Jones");
    table->last();
    EXPECT_EQ(name(), "smythe");

    table->setIndexFieldNames(" amount ");
    EXPECT_EQ(table->indexName(), "AMT");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{7, 6, 4, 3, 2, 1}));

    table->setIndexName("upper.ndx");
    EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), [](const StoredRow& row) {
                  std::string key = byName(row);
                  std::transform(key.begin(), key.end(), key.begin(), ::toupper);
                  return key;
              }));

    // Changing the order keeps the current row.
    table->setIndexName("NAMES");
    table->first();
    table->next();
    table->next();
    EXPECT_EQ(name(), "SMALL");
    table->setIndexName("");
    EXPECT_EQ(name(), "SMALL");
    table->next();
    EXPECT_EQ(table->fieldByName("DD").asInteger(), 7);

    // A name that matches no open index selects physical order without an error.
    table->setIndexName("NOSUCH");
    EXPECT_EQ(table->indexName(), "");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 3, 4, 6, 7}));

    const std::vector<std::string> names = table->getIndexNames();
    for (const char* wanted : {"NAMES", "AMT"}) EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end());
    EXPECT_EQ(names.size(), 3U);
    EXPECT_EQ(table->getAllIndexFiles(), (std::vector<std::string>{"upper.ndx"}));
    const std::vector<std::string> files = table->getFileNames(dataset::dfDbf | dataset::dfIndex);
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "P.DBF");
    EXPECT_EQ(table->getFileNames(dataset::dfMemo).size(), 0U);
}

TEST_F(DbfTableIndex, AChosenIndexComesBackWithTheTableAndCanBeDropped) {
    open();
    table->addIndex("NAMES", "NAME");
    table->addIndex("upper.ndx", "UPPER(NAME)");
    table->setIndexName("NAMES");
    table->close();
    // The production index opens with the table, and so does an .ndx file the table made (its
    // definition stays); opening it again changes nothing.
    open();
    EXPECT_EQ(table->indexName(), "NAMES");
    EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), byName));
    EXPECT_EQ(table->getIndexNames().size(), 2U);
    table->openIndexFile("upper.ndx");
    EXPECT_EQ(table->getIndexNames().size(), 2U);
    table->setIndexName("upper.ndx");
    EXPECT_EQ(table->indexName(), "upper.ndx");
    table->closeIndexFile("upper.ndx");
    EXPECT_EQ(table->indexName(), "");
    EXPECT_EQ(table->getIndexNames(), (std::vector<std::string>{"NAMES"}));
    table->openIndexFile("upper.ndx");
    table->deleteIndex("upper.ndx");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "upper.ndx"));

    table->setIndexName("NAMES");
    table->deleteIndex("NAMES");
    EXPECT_EQ(table->indexName(), "");
    EXPECT_TRUE(table->getIndexNames().empty());
    table->addIndex("AMT", "AMOUNT");
    EXPECT_TRUE(table->deleteMdxFile());
    EXPECT_FALSE(table->deleteMdxFile());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "P.mdx"));
    table->close();
    open();  // the header no longer links a production index
    EXPECT_TRUE(table->getIndexNames().empty());
    table->close();
    EXPECT_THROW(table->addIndex("X", "NAME"), dataset::DatabaseError);
    EXPECT_EQ(table->getFileNames(dataset::dfDbf), (std::vector<std::string>{table->fullFileName()}));
}

TEST_F(DbfTableIndex, OrderStaysRightThroughEveryWritePath) {
    open();
    table->addIndex("NAMES", "NAME");
    table->addIndex("amount.ndx", "AMOUNT");
    table->setIndexName("NAMES");
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), byName));
        table->setIndexName("amount.ndx");
        EXPECT_EQ(table->visibleRecNos(), sortedLiveRows(file(), [](const StoredRow& r) { return r.amount; }));
        table->setIndexName("NAMES");
    };
    std::mt19937 random(11);
    const char* names[] = {"Adams", "Baker", "Smith", "Jones", "Zed", "Moore", "A"};
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 4; ++i) {
            table->append();
            table->fieldByName("NAME").setAsString(names[random() % 7]);
            table->fieldByName("DD").setAsInteger(static_cast<int>(random() % 50));
            table->fieldByName("AMOUNT").setAsInteger(static_cast<int>(random() % 1000));
            table->post();
        }
        check("appends");
        table->first();
        table->moveBy(static_cast<int>(random() % 5));
        table->edit();
        table->fieldByName("NAME").setAsString(names[random() % 7]);
        table->fieldByName("AMOUNT").setAsInteger(static_cast<int>(random() % 1000));
        table->post();
        check("edit");
        table->moveBy(static_cast<int>(random() % 3) - 1);
        table->deleteRecord();
        check("delete");
        // A row deleted while an edit of its keys is pending is stored with the new values,
        // and its index entries must follow them, deleted rows shown or not.
        table->edit();
        table->fieldByName("NAME").setAsString(names[random() % 7]);
        table->fieldByName("AMOUNT").setAsInteger(static_cast<int>(random() % 1000));
        table->deleteRecord();
        check("delete during an edit");
        table->setShowDeleted(true);
        EXPECT_EQ(table->visibleRecNos(), sortedRows(file(), byName, [](const StoredRow&) { return true; }));
        table->setShowDeleted(false);
        table->setShowDeleted(true);
        EXPECT_TRUE(table->locate("NAME", {std::string(storedRows(file())[4].name)}));
        table->first();
        while (!table->eof() && !table->isDeleted()) table->next();
        if (table->isDeleted()) {
            table->undelete();
            table->post();
        }
        table->setShowDeleted(false);
        check("recall");
        if (round % 2 == 1) {
            table->next();
            table->deleteRecord();
            const std::string current = name();
            table->tryExclusive();
            table->packTable();
            table->endExclusive();
            EXPECT_EQ(name(), current);
            EXPECT_EQ(table->indexName(), "NAMES");
            check("pack");
        }
    }
    table->compactIndexFile("amount.ndx");
    table->repageIndexFile(table->filePathFull() + "P.mdx");
    check("rewritten");
    table->regenerateIndexes();
    check("regenerated");
    table->close();
    table->compactIndexFile("amount.ndx");  // closed: nothing happens
    open();
    table->openIndexFile("amount.ndx");
    check("reopened");
}

TEST_F(DbfTableIndex, LocateThroughAnIndexFindsTheRowTheScanFinds) {
    // Many rows with repeated names, some deleted, so that the first match is not the first key.
    std::vector<TestRow> rows;
    std::mt19937 random(3);
    const char* names[] = {"Adams", "Baker", "Smith", "Smart", "Jones", "Zed", "Abcdefghij", ""};
    for (int i = 1; i <= 120; ++i)
        rows.push_back({{names[random() % 8], std::to_string(i), std::to_string(random() % 40)}, random() % 5 == 0});
    writeDbf(file(), kWorkerColumns, rows);
    struct Search {
        const char* field;
        Variant value;
        dataset::LocateOptions options;
    };
    const std::vector<Search> searches = {
        {"NAME", std::string("Smith"), 0},        {"NAME", std::string("Zed"), 0},
        {"NAME", std::string("Nobody"), 0},       {"AMOUNT", std::int64_t{7}, 0},
        {"AMOUNT", 39.0, 0},                      {"AMOUNT", std::int64_t{1000}, 0},
        {"NAME", std::string("Sm"), dataset::loPartialKey}, {"NAME", std::string("SMITH"), dataset::loCaseInsensitive},
        // The index pads and cuts its keys; the scan takes the value as it is.
        {"NAME", std::string("Smith "), 0},       {"NAME", std::string("AbcdefghijK"), 0},
        {"NAME", std::string(" "), 0},            {"NAME", std::string(""), 0},
        {"NAME", std::string("Abcdefghij"), 0},   {"NAME", std::string("Sm "), dataset::loPartialKey},
    };
    const std::size_t partial = 6;  // the search whose answer depends on the browsing order
    auto results = [&](const std::function<void()>& prepare) {
        table = declaredTable(folder, "P.DBF");
        open();
        prepare();
        std::vector<int> found;
        for (const Search& s : searches) {
            table->last();
            found.push_back(table->locate(s.field, {s.value}, s.options) ? table->physicalRecNo() : 0);
            // Lookup shares the search and answers the row's DD (its record number), or null; an
            // empty key is no key to it.
            const auto* text = std::get_if<std::string>(&s.value);
            if (s.options != 0 || (text != nullptr && text->empty())) continue;
            const Variant looked = table->lookup(s.field, {s.value}, "DD");
            const auto* dd = std::get_if<std::int64_t>(&looked);
            EXPECT_EQ(dd != nullptr ? *dd : 0, found.back()) << s.field << " \"" << (text ? *text : "") << "\"";
        }
        table->close();
        return found;
    };
    const std::vector<int> scanned = results([] {});
    EXPECT_NE(scanned[0], 0);
    EXPECT_EQ(scanned[2], 0);
    const std::vector<int> indexed = results([&] {
        table->addIndex("NAMES", "NAME");
        table->addIndex("amount.ndx", "AMOUNT");
    });
    EXPECT_EQ(indexed, scanned);
    // With the index as the browsing order a partial key finds the first row in key order.
    const std::vector<int> ordered = results([&] { table->setIndexName("NAMES"); });
    std::vector<int> expected = scanned;
    const std::vector<int> byKey = sortedLiveRows(file(), byName);
    expected[partial] = *std::find_if(byKey.begin(), byKey.end(),
                                [&](int recNo) { return storedRows(file())[recNo - 1].name.rfind("Sm", 0) == 0; });
    EXPECT_EQ(ordered, expected);
}

}  // namespace
}  // namespace dataset_test
