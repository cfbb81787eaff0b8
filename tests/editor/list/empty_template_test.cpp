// The insurer's empty template opened by the list document: no worker is added while the header
// lacks its workshop number, year and month (the refusal names what is missing); the header row the
// clerk starts is written, with a new list's counts and totals, the moment it holds the three, and
// not before (a month that is none is refused as it is typed); then a worker is added and booked,
// and python3-dbfread and the list check read the pair as a sound list. A started row that is left
// is taken back and never written.
#include <gtest/gtest.h>

#include <string>

#include "calendar/persian_date.h"
#include "codecs/iran_system.h"
#include "editor/list/header_needs.h"
#include "editor/list/list_check.h"
#include "editor/list/list_opening.h"
#include "editor/list/list_year.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

class EmptyTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        copyFixture(folder, "list-empty-template");
        openListFile(document, folder.file("dskwor00.dbf"));
    }
    std::string headerFile() const { return folder.file("dskkar00.dbf"); }
    std::string workerFile() const { return folder.file("dskwor00.dbf"); }

    ScopedListToday today{calendar::persianDateOrDefault(1404, 8, 3)};
    TempFolder folder;
    ListDocument document;
};

// The refusal of a new worker, or "" when the worker table took one.
std::string refusalOfNewWorker(dataset::DataSet& workers) {
    try {
        workers.insert();
    } catch (const HeaderIncomplete& e) {
        return e.what();
    }
    workers.cancel();
    return "";
}

TEST_F(EmptyTemplateTest, TheHeaderRowIsWrittenOnceItHoldsTheWorkshopYearAndMonth) {
    dataset::DataSet& header = *document.headerTable();
    dataset::DataSet& workers = *document.workerTable();
    ASSERT_TRUE(header.isEmpty());
    EXPECT_EQ(refusalOfNewWorker(workers), "نخست «شماره كارگاه»، «سال» و «ماه» را در سرليست وارد كنيد");
    EXPECT_EQ(workers.recordCount(), 0);

    // Typing the first value starts the row; the file still has none.
    header.edit();
    ASSERT_EQ(header.state(), dataset::dsInsert);
    header.fieldByName("DSK_NAME").setText("كارگاه نمونه");
    header.fieldByName("DSK_ID").setText("4455667788");
    EXPECT_TRUE(document.headerRowPending());
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 0, "dskkar00.dbf", "dskwor00.dbf").rfind("header rows: 0", 0), 0u);
    EXPECT_THROW(workers.edit(), HeaderIncomplete);
    document.postPendingEdits();  // a started row is not written for want of the rest
    EXPECT_TRUE(document.headerRowPending());
    header.fieldByName("DSK_YY").setText("1404");
    EXPECT_EQ(refusalOfNewWorker(workers), "نخست «ماه» را در سرليست وارد كنيد");

    header.fieldByName("DSK_MM").setText("8");
    EXPECT_EQ(header.state(), dataset::dsBrowse);
    EXPECT_FALSE(document.headerRowPending());
    struct Stored {
        const char* field;
        std::string value;
    };
    const Stored written[] = {
        {"DSK_ID", "4455667788"}, {"DSK_YY", "4"},    {"DSK_MM", "8"},     {"DSK_NUM", "0"},
        {"DSK_TMASH", "0"},       {"DSK_RATE", "30"}, {"DSK_LISTNO", "01"}, {"DSK_NAME", codecs::unicodeToIranSystem("كارگاه نمونه")},
    };
    for (const Stored& s : written) EXPECT_EQ(readStoredValue(headerFile(), 0, s.field), s.value) << s.field;

    workers.insert();
    typeRequiredFields(workers);
    workers.fieldByName("DSW_DD").setAsInteger(30);
    workers.fieldByName("DSW_ROOZ").setAsLargeInt(4'100'000);
    workers.post();

    EXPECT_EQ(readStoredValue(workerFile(), 0, "DSW_ID"), "4455667788");
    EXPECT_EQ(readStoredValue(workerFile(), 0, "DSW_YY"), "4");
    EXPECT_EQ(readStoredValue(headerFile(), 0, "DSK_NUM"), "1");
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 0, "dskkar00.dbf", "dskwor00.dbf"), "consistent");
    for (const Finding& finding : checkList(openListFiles(document), ListLayout::Layout1))
        EXPECT_NE(finding.severity, Severity::Error) << finding.code << " " << finding.message;
}

TEST_F(EmptyTemplateTest, AStartedHeaderRowThatIsLeftIsNeverWritten) {
    dataset::DataSet& header = *document.headerTable();
    header.edit();
    header.fieldByName("DSK_ID").setText("4455667788");
    header.fieldByName("DSK_MM").setText("8");
    EXPECT_THROW(header.post(), HeaderIncomplete);
    EXPECT_EQ(header.state(), dataset::dsInsert);
    document.abandonPendingHeaderRow();
    EXPECT_EQ(header.state(), dataset::dsBrowse);
    EXPECT_TRUE(header.isEmpty());
    document.closeListTables();
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 0, "dskkar00.dbf", "dskwor00.dbf").rfind("header rows: 0", 0), 0u);
}

// A month that is none is refused as it is typed and emptied again; the row waits for one that is.
TEST_F(EmptyTemplateTest, TheRowStartsOnlyWithAMonthOfTheYear) {
    dataset::DataSet& header = *document.headerTable();
    header.edit();
    header.fieldByName("DSK_ID").setText("4455667788");
    header.fieldByName("DSK_YY").setText("1404");
    struct Case {
        const char* typed;
        const char* refusal;  // "" when the month is taken
    };
    const Case cases[] = {
        {"13", "ماه ليست 13 است؛ ماه بايد از 1 تا 12 باشد"},
        {"0", "ماه ليست 0 است؛ ماه بايد از 1 تا 12 باشد"},
        {"-2", "ماه ليست -2 است؛ ماه بايد از 1 تا 12 باشد"},
        {"12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string refusal;
        try {
            header.fieldByName("DSK_MM").setText(c.typed);
        } catch (const std::runtime_error& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(document.headerRowPending(), !refusal.empty());
        if (!refusal.empty()) {
            EXPECT_TRUE(header.fieldByName("DSK_MM").isNull());
            EXPECT_EQ(checkTotalsIndependently(folder.folder(), 0, "dskkar00.dbf", "dskwor00.dbf").rfind("header rows: 0", 0), 0u);
        }
    }
    EXPECT_EQ(readStoredValue(headerFile(), 0, "DSK_MM"), "12");
}

// A header that has its row but not the workshop number keeps workers out as well.
TEST(HeaderNeeds, AStoredHeaderWithoutAKeyFieldTakesNoWorker) {
    TempFolder folder;
    ListDocument document;
    ListContents list = generateSampleList({.workers = 2, .seed = 3});
    list.header.erase("DSK_ID");
    openList(document, folder, list);
    EXPECT_EQ(headerNeeds(document.headerTable()), std::vector<std::string_view>{"DSK_ID"});
    EXPECT_THROW(document.workerTable()->insert(), HeaderIncomplete);
    // Its workers are changed as before.
    document.workerTable()->edit();
    document.workerTable()->fieldByName("DSW_DD").setAsInteger(20);
    document.workerTable()->post();
    EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent");
}

}  // namespace
}  // namespace editor::test
