// Key searches and ranges on real index files: the key state with its ends (Post, Cancel and
// the browse-mode check), GotoKey and GotoNearest, SearchKey from values and texts, ranges, and
// the key helpers; without an index all of them do nothing.
#include <gtest/gtest.h>

#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;
using dataset::Variant;
using dbf::index::SearchType;

const std::vector<TestRow> kPeople = {
    {{"Smith", "1", "100"}},  {{"smythe", "2", "200"}}, {{"Jones", "3", "300"}}, {{"Smart", "4", "400"}},
    {{"Smalley", "5", "500"}, true}, {{"SMALL", "6", "600"}}, {{"Jones", "7", "700"}},
};

class DbfTableKeys : public ::testing::Test {
protected:
    void SetUp() override {
        writeDbf(folder.path() / "P.DBF", kWorkerColumns, kPeople);
        table = declaredTable(folder, "P.DBF");
        table->open();
        table->addIndex("NAMES", "NAME");
        table->addIndex("AMT", "AMOUNT");
    }
    std::string name() { return table->fieldByName("NAME").asString(); }
    int dd() { return table->fieldByName("DD").asInteger(); }

    TempFolder folder;
    std::unique_ptr<DbfTable> table;
};

TEST_F(DbfTableKeys, TheKeyStateFillsAKeyRecordForGotoKey) {
    // Without an index nothing is searched.
    table->setKey();
    table->fieldByName("NAME").setAsString("Jones");
    EXPECT_FALSE(table->gotoKey());
    EXPECT_EQ(table->state(), dataset::dsBrowse);
    EXPECT_EQ(dd(), 1);

    table->setIndexName("NAMES");
    table->setKey();
    EXPECT_EQ(table->state(), dataset::dsSetKey);
    EXPECT_TRUE(table->modified());
    EXPECT_EQ(name(), "");  // a blank key record
    table->fieldByName("NAME").setAsString("Jones");
    EXPECT_EQ(name(), "Jones");
    EXPECT_TRUE(table->gotoKey());
    EXPECT_EQ(table->state(), dataset::dsBrowse);
    EXPECT_EQ(dd(), 3);  // the first of the equal keys

    table->setKey();
    table->fieldByName("NAME").setAsString("Sn");
    table->gotoNearest();
    EXPECT_EQ(name(), "smythe");

    table->setKey();
    table->fieldByName("NAME").setAsString("Nobody");
    EXPECT_FALSE(table->gotoKey());
    EXPECT_EQ(name(), "smythe");

    // Every way out of the key state leaves the rows as they were.
    const std::function<void(DbfTable&)> ends[] = {
        [](DbfTable& t) { t.cancel(); }, [](DbfTable& t) { t.post(); }, [](DbfTable& t) { t.checkBrowseMode(); },
        [](DbfTable& t) { t.deleteRecord(); }};
    for (const auto& end : ends) {
        table->setKey();
        table->fieldByName("NAME").setAsString("Zed");
        end(*table);
        EXPECT_EQ(table->state(), dataset::dsBrowse);
        EXPECT_EQ(name(), "smythe");
    }
    EXPECT_EQ(readDbfRecords(folder.path() / "P.DBF").size(), 7U);
    EXPECT_EQ(readDbfRecords(folder.path() / "P.DBF")[1].substr(0, 11), " smythe    ");
}

TEST_F(DbfTableKeys, SearchKeyFromValuesAndTexts) {
    EXPECT_FALSE(table->searchKey(std::int64_t{300}, SearchType::stEqual));  // no index chosen
    table->setIndexName("AMT");
    struct Case {
        Variant value;
        SearchType type;
        bool found;
        int dd;
    };
    const Case cases[] = {
        {std::int64_t{300}, SearchType::stEqual, true, 3},
        {350.0, SearchType::stEqual, false, 3},          // not found: the row stays
        {350.0, SearchType::stGreaterEqual, true, 4},
        {std::int64_t{400}, SearchType::stGreater, true, 6},  // 500 is deleted
        {std::int64_t{400}, SearchType::stGreaterEqual, true, 4},
        {std::int64_t{9999}, SearchType::stGreaterEqual, false, 7},
        {std::string("100"), SearchType::stEqual, false, 7},  // a text is no numeric key
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(table->searchKey(c.value, c.type), c.found);
        EXPECT_EQ(dd(), c.dd);
    }
    EXPECT_TRUE(table->searchKeyPChar("600", SearchType::stEqual));
    EXPECT_EQ(dd(), 6);

    table->setIndexName("NAMES");
    EXPECT_TRUE(table->searchKeyPChar("Sm", SearchType::stEqual));  // a partial text key
    EXPECT_EQ(name(), "Smart");
    EXPECT_FALSE(table->searchKey(std::string("Sm"), SearchType::stEqual));  // a value is a whole key
    EXPECT_TRUE(table->searchKey(std::string("Smith"), SearchType::stEqual));
    EXPECT_EQ(dd(), 1);
}

TEST_F(DbfTableKeys, RangesNarrowTheIndexOrder) {
    table->setRange(std::string("J"), std::string("Sm"));  // no index: nothing happens
    EXPECT_EQ(table->visibleRecNos().size(), 6U);
    table->setIndexName("NAMES");
    table->last();
    table->setRange(std::string("J"), std::string("Sm"));
    EXPECT_EQ(dd(), 3);  // to the first row of the range
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{3, 7, 6, 4, 1}));
    table->last();
    EXPECT_EQ(name(), "Smith");
    table->setRangePChar("Smart", "Smith");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{4, 1}));
    table->cancelRange();
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{3, 7, 6, 4, 1, 2}));

    table->setIndexName("AMT");
    table->setRange(std::int64_t{200}, std::int64_t{600});
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{2, 3, 4, 6}));
    EXPECT_EQ(table->recordCount(), 5);  // the deleted row keeps its key
    table->cancelRange();
}

TEST_F(DbfTableKeys, KeyHelpersFollowTheSelectedIndex) {
    EXPECT_EQ(table->keySize(), 0);
    EXPECT_EQ(table->extractKey(), "");
    table->setIndexName("NAMES");
    EXPECT_EQ(table->keySize(), 10);
    EXPECT_EQ(table->extractKey(), "Smith     ");
    EXPECT_EQ(table->prepareKey(std::string("Jo")), "Jo        ");
    EXPECT_LT(table->compareKeys("Jones     ", "Smith     "), 0);
    EXPECT_EQ(table->compareKeys(table->prepareKey(std::string("Smith")), table->extractKey()), 0);
    table->setIndexName("AMT");
    EXPECT_GT(table->compareKeys(table->prepareKey(std::int64_t{500}), table->prepareKey(-3.5)), 0);
}

}  // namespace
}  // namespace dataset_test
