// OnCompareRecord on real index files: every key search (GotoKey, SearchKey, SearchKeyPChar,
// GotoNearest) and Locate (through the browsing index, through another index's definition, and
// by scanning) pass over the rows of the searched key that the handler rejects, reading each
// candidate's own fields; the answers are checked against the rows read straight from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;
using dataset::Variant;
using dbf::index::SearchType;

const std::vector<TestRow> kRows = {
    {{"Smith", "1", "100"}}, {{"Adams", "2", "500"}}, {{"Smith", "3", "350"}, true}, {{"Baker", "4", "200"}},
    {{"Smith", "5", "50"}},  {{"Smart", "6", "900"}}, {{"Smith", "7", "700"}},       {{"Adams", "8", "120"}},
    {{"Smart", "9", "80"}},  {{"Baker", "10", "400"}},
};

class DbfTableCompareRecord : public ::testing::Test {
protected:
    void SetUp() override {
        writeDbf(file(), kWorkerColumns, kRows);
        table = declaredTable(folder, "P.DBF");
        table->open();
        table->addIndex("NAMES", "NAME");
        table->setIndexName("NAMES");
    }
    std::filesystem::path file() const { return folder.path() / "P.DBF"; }

    // The first live row in key order that `matches` and whose amount reaches `least`; 0 if none.
    int expectedRow(const std::function<bool(const StoredRow&)>& matches, long least) const {
        const std::vector<StoredRow> rows = storedRows(file());
        for (int recNo : sortedLiveRows(file(), byName)) {
            const StoredRow& row = rows[static_cast<std::size_t>(recNo - 1)];
            if (matches(row) && row.amount >= least) return recNo;
        }
        return 0;
    }

    TempFolder folder;
    std::unique_ptr<DbfTable> table;
};

TEST_F(DbfTableCompareRecord, RejectedRowsOfTheKeyArePassedOver) {
    struct Search {
        const char* how;
        const char* key;
        std::function<bool(DbfTable&, const std::string&)> run;
        bool prefix = false;
    };
    const std::vector<Search> searches = {
        {"gotoKey", "Smith",
         [](DbfTable& t, const std::string& key) {
             t.setKey();
             t.fieldByName("NAME").setAsString(key);
             return t.gotoKey();
         }},
        {"searchKey", "Adams", [](DbfTable& t, const std::string& key) { return t.searchKey(key, SearchType::stEqual); }},
        {"searchKeyPChar", "Sm",
         [](DbfTable& t, const std::string& key) { return t.searchKeyPChar(key, SearchType::stEqual); }, true},
        {"locate in the browsing index", "Smith",
         [](DbfTable& t, const std::string& key) { return t.locate("NAME", {key}); }},
        {"locate through the definition", "Smith",
         [](DbfTable& t, const std::string& key) {
             t.setIndexName("");
             const bool found = t.locate("NAME", {key});
             t.setIndexName("NAMES");
             return found;
         }},
        {"locate by scanning", "Baker",
         [](DbfTable& t, const std::string& key) { return t.locate("NAME", {key}, dataset::loCaseInsensitive); }},
    };
    for (const Search& search : searches) {
        for (long least : {0L, 300L, 10000L}) {
            SCOPED_TRACE(std::string(search.how) + " " + search.key + " amount at least " + std::to_string(least));
            const std::string key = search.key;
            auto matches = [&](const StoredRow& row) {
                return search.prefix ? row.name.rfind(key, 0) == 0 : row.name == key;
            };
            int asked = 0;
            table->onCompareRecord = [&](DbfTable& sender, bool& accept) {
                ++asked;
                // The fields read the candidate row, which is one of the searched key.
                StoredRow seen{0, false, sender.fieldByName("NAME").asString(), 0,
                               sender.fieldByName("AMOUNT").asInteger()};
                EXPECT_TRUE(matches(seen)) << seen.name;
                accept = seen.amount >= least;
            };
            table->last();
            const int before = table->physicalRecNo();
            const int expected = expectedRow(matches, least);
            const bool found = search.run(*table, key);
            EXPECT_EQ(found, expected != 0);
            EXPECT_EQ(table->physicalRecNo(), expected != 0 ? expected : before);
            EXPECT_GT(asked, 0);
            EXPECT_EQ(table->state(), dataset::dsBrowse);
        }
    }
}

TEST_F(DbfTableCompareRecord, NearestMovesBeyondARejectedKey) {
    table->onCompareRecord = [&](DbfTable& sender, bool& accept) {
        accept = sender.fieldByName("AMOUNT").asInteger() >= 300;
    };
    table->setKey();
    table->fieldByName("NAME").setAsString("Baker");
    table->gotoNearest();
    EXPECT_EQ(table->physicalRecNo(), 10);  // Baker 200 is passed over
    table->onCompareRecord = [](DbfTable&, bool& accept) { accept = false; };
    table->setKey();
    table->fieldByName("NAME").setAsString("Baker");
    table->gotoNearest();
    // No Baker is taken: the nearest row is the first of the next key.
    const std::vector<int> order = sortedLiveRows(file(), byName);
    const std::vector<StoredRow> rows = storedRows(file());
    const int next = *std::find_if(order.begin(), order.end(), [&](int recNo) { return rows[recNo - 1].name > "Baker"; });
    EXPECT_EQ(table->physicalRecNo(), next);
    // A search past the key asks nothing.
    int asked = 0;
    table->onCompareRecord = [&](DbfTable&, bool& accept) {
        ++asked;
        accept = false;
    };
    EXPECT_TRUE(table->searchKey(std::string("Adams"), SearchType::stGreater));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table->fieldByName("NAME").asString(), "Baker");
}

}  // namespace
}  // namespace dataset_test
