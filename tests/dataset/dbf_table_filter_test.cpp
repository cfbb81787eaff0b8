// Filters and searches on real files: filter expressions with their options and the
// OnFilterRecord handler, a filter set before opening, FindFirst and its kin with Filtered off,
// Locate by scanning (deleted rows, partial and case-insensitive keys) and Lookup.
#include <gtest/gtest.h>

#include "dbf/index_file.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;
using dataset::Variant;

// NAME, DD, AMOUNT; row 5 ("Smalley") is marked deleted.
const std::vector<TestRow> kPeople = {
    {{"Smith", "1", "100"}},  {{"smythe", "2", "200"}}, {{"Jones", "3", "300"}}, {{"Smart", "4", "400"}},
    {{"Smalley", "5", "500"}, true}, {{"SMALL", "6", "600"}}, {{"Jones", "7", "700"}},
};

class DbfTableFilter : public ::testing::Test {
protected:
    DbfTable& open() {
        table->open();
        return *table;
    }
    std::string name() { return table->fieldByName("NAME").asString(); }
    int dd() { return table->fieldByName("DD").asInteger(); }

    TempFolder folder;
    std::unique_ptr<DbfTable> table = [this] {
        writeDbf(folder.path() / "P.DBF", kWorkerColumns, kPeople);
        return declaredTable(folder, "P.DBF");
    }();
};

TEST_F(DbfTableFilter, ExpressionAndHandlerNarrowTheRowsWhileFiltered) {
    open();
    table->setFilter("DD > 1 .AND. DD < 7");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 3, 4, 6, 7}));  // not filtered yet
    table->setFiltered(true);
    EXPECT_FALSE(table->isSequenced());
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{2, 3, 4, 6}));
    EXPECT_EQ(dd(), 2);
    table->onFilterRecord = [](dataset::DataSet& set, bool& accept) {
        accept = set.fieldByName("NAME").asString() != "Jones";
    };
    table->refresh();
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{2, 4, 6}));
    table->last();
    EXPECT_EQ(dd(), 6);
    // An empty filter text leaves only the handler.
    table->setFilter("");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 4, 6}));
    table->setFiltered(false);
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 3, 4, 6, 7}));
}

TEST_F(DbfTableFilter, OptionsSwitchCaseAndPartialComparisonAtTheNextParse) {
    open();
    table->setFiltered(true);
    struct Case {
        dataset::FilterOptions options;
        const char* filter;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {0, "NAME = \"Sm\"", {1, 4}},
        {dataset::foCaseInsensitive, "NAME = \"sm\"", {1, 2, 4, 6}},
        {dataset::foNoPartialCompare, "NAME = \"Sm\"", {}},
        {dataset::foNoPartialCompare, "NAME = \"Jones\"", {3, 7}},
        {dataset::foCaseInsensitive | dataset::foNoPartialCompare, "NAME = \"small\"", {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        table->setFilterOptions(c.options);
        table->setFilter(c.filter);
        EXPECT_EQ(table->visibleRecNos(), c.rows);
        table->setFilter("");
    }
    // Options changed after the text was parsed change nothing until it is parsed again.
    table->setFilterOptions(0);
    table->setFilter("NAME = \"sm\"");
    table->setFilterOptions(dataset::foCaseInsensitive);
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{2}));
}

TEST_F(DbfTableFilter, ParseErrorKeepsTheOldFilter) {
    open();
    table->setFiltered(true);
    table->setFilter("DD >= 6");
    EXPECT_THROW(table->setFilter("DD >= "), dbf::ExpressionParserError);
    EXPECT_THROW(table->setFilter("NOSUCHFIELD = 1"), dbf::ExpressionParserError);
    EXPECT_THROW(table->setFilter("DD + 1"), dbf::ExpressionParserError);  // not a condition
    EXPECT_EQ(table->filter(), "DD >= 6");
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{6, 7}));
}

TEST_F(DbfTableFilter, FilterSetOnAClosedTableAppliesAtOpen) {
    table->setFilter("AMOUNT >= 400");
    table->setFiltered(true);
    open();
    EXPECT_EQ(dd(), 4);
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{4, 6, 7}));
    // And again after closing and reopening.
    table->close();
    table->setFilter("NAME = \"Jones\"");
    open();
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{3, 7}));
    // Text that does not parse is only found out at open, which then fails.
    table->close();
    table->setFilter("NAME = ");
    EXPECT_THROW(open(), dbf::ExpressionParserError);
    EXPECT_FALSE(table->active());
}

TEST_F(DbfTableFilter, FindFamilyHonoursTheFilterWhileFilteredIsOff) {
    open();
    table->setFilter("DD >= 2");
    table->onFilterRecord = [](dataset::DataSet& set, bool& accept) {
        accept = set.fieldByName("NAME").asString() != "Smart";
    };
    EXPECT_EQ(table->visibleRecNos(), (std::vector<int>{1, 2, 3, 4, 6, 7}));  // browsing unfiltered
    struct Step {
        std::function<bool(DbfTable&)> find;
        bool found;
        int dd;
    };
    const Step steps[] = {
        {[](DbfTable& t) { return t.findFirst(); }, true, 2},
        {[](DbfTable& t) { return t.findNext(); }, true, 3},
        {[](DbfTable& t) { return t.findNext(); }, true, 6},  // 4 refused by the handler, 5 deleted
        {[](DbfTable& t) { return t.findPrior(); }, true, 3},
        {[](DbfTable& t) { return t.findLast(); }, true, 7},
        {[](DbfTable& t) { return t.findNext(); }, false, 7},
        {[](DbfTable& t) { return t.findFirst(); }, true, 2},
        {[](DbfTable& t) { return t.findPrior(); }, false, 2},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(s.find(*table), s.found);
        EXPECT_EQ(dd(), s.dd);
    }
    // Ordinary browsing still shows every row.
    table->first();
    EXPECT_EQ(dd(), 1);
}

TEST_F(DbfTableFilter, LocateScansFromTheFirstRow) {
    open();
    table->last();
    struct Case {
        const char* fields;
        std::vector<Variant> values;
        dataset::LocateOptions options;
        int dd;  // 0: not found, the row stays
    };
    const Case cases[] = {
        {"NAME", {std::string("Jones")}, 0, 3},
        {"NAME", {std::string("Sm")}, 0, 0},
        {"NAME", {std::string("Sma")}, dataset::loPartialKey, 4},  // Smalley (5) is deleted
        {"NAME", {std::string("SMYTHE")}, 0, 0},
        {"NAME", {std::string("SMYTHE")}, dataset::loCaseInsensitive, 2},
        {"NAME", {std::string("smal")}, dataset::loCaseInsensitive | dataset::loPartialKey, 6},
        {"NAME", {std::string("")}, dataset::loPartialKey, 1},
        {"NAME;DD", {std::string("Jones"), std::int64_t{7}}, 0, 7},
        {"NAME ; DD", {std::string("Jones"), std::int64_t{3}}, 0, 3},
        {"DD;NAME", {std::int64_t{7}, std::string("Jo")}, dataset::loPartialKey, 7},
        {"NAME;DD", {std::string("Jo"), std::int64_t{3}}, dataset::loPartialKey, 0},  // partial only on the last
        {"NAME;DD", {std::string("Jones")}, 0, 0},  // two fields, one value
        {"AMOUNT", {600.0}, 0, 6},
        {"AMOUNT", {std::int64_t{500}}, 0, 0},  // deleted
    };
    int expectedDd = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields + std::string(" ") + std::to_string(c.dd));
        EXPECT_EQ(table->locate(c.fields, c.values, c.options), c.dd != 0);
        if (c.dd != 0) expectedDd = c.dd;
        EXPECT_EQ(dd(), expectedDd);
    }
    EXPECT_THROW(table->locate("NAME;NOPE", {std::string("Jones"), std::int64_t{1}}), dataset::DatabaseError);
    // Deleted rows are candidates when they are shown; filtered-out rows are not while filtered.
    table->setShowDeleted(true);
    EXPECT_TRUE(table->locate("AMOUNT", {std::int64_t{500}}));
    EXPECT_EQ(dd(), 5);
    table->setFilter("DD > 3");
    table->setFiltered(true);
    EXPECT_FALSE(table->locate("NAME", {std::string("Jones")}, 0) && dd() == 3);
    EXPECT_TRUE(table->locate("NAME", {std::string("Jones")}, 0));
    EXPECT_EQ(dd(), 7);
}

// A handler that fails while it looks at a candidate row (here inside a locating scan, which
// looks at rows the same way) must not leave the table in the filter state nor field access on
// that candidate: afterwards the fields read the current row again.
TEST_F(DbfTableFilter, FailingFilterHandlerLeavesStateAndFieldsOnTheCurrentRow) {
    open();
    bool failing = false;
    table->onFilterRecord = [&failing](dataset::DataSet& set, bool& accept) {
        if (failing && set.fieldByName("NAME").asString() == "Jones") throw std::runtime_error("handler failed");
        accept = true;
    };
    table->setFiltered(true);
    EXPECT_EQ(name(), "Smith");
    failing = true;
    EXPECT_THROW(table->locate("NAME", {std::string("SMALL")}, 0), std::runtime_error);
    EXPECT_EQ(table->state(), dataset::dsBrowse);
    EXPECT_EQ(name(), "Smith");
    EXPECT_EQ(dd(), 1);
    failing = false;
    EXPECT_TRUE(table->locate("NAME", {std::string("SMALL")}, 0));
    EXPECT_EQ(dd(), 6);
}

TEST_F(DbfTableFilter, LookupNeverMovesTheCurrentRow) {
    open();
    table->next();
    table->next();
    EXPECT_EQ(table->lookup("NAME", {std::string("Smart")}, "AMOUNT"), Variant(std::int64_t{400}));
    EXPECT_EQ(table->lookup("NAME;DD", {std::string("Jones"), std::int64_t{7}}, "AMOUNT"),
              Variant(std::int64_t{700}));
    EXPECT_EQ(table->lookup("NAME", {std::string("Smalley")}, "AMOUNT"), Variant());  // deleted
    EXPECT_EQ(table->lookup("NAME", {std::string("Sm")}, "AMOUNT"), Variant());       // no partial keys
    EXPECT_EQ(table->lookup("NAME", {Variant()}, "AMOUNT"), Variant());
    EXPECT_EQ(dd(), 3);
    EXPECT_EQ(table->recNo(), 3);
}

}  // namespace
}  // namespace dataset_test
