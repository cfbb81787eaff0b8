// The sample-list generator: what it writes is a consistent list by an independent reader, with
// valid national codes and dates and Persian text that reads back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "calendar/persian_date.h"
#include "codecs/national_code.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/sample_vocabulary.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

TEST(ListGenerator, WritesConsistentListsOfBothLayouts) {
    struct Case {
        ListLayout layout;
        int workers;
        int rate;
    };
    const Case cases[] = {{ListLayout::Layout1, 40, 30}, {ListLayout::Layout0, 25, 30}, {ListLayout::Layout1, 10, 27},
                          {ListLayout::Layout1, 0, 30}};
    for (const Case& c : cases) {
        TempFolder folder;
        writeSampleList(folder.folder(), {.layout = c.layout, .workers = c.workers, .seed = 3, .rate = c.rate});
        EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent") << c.workers;
        ListDocument document;
        document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
        EXPECT_EQ(document.layout(), c.layout);
        EXPECT_EQ(document.workerTable()->recordCount(), c.workers);
    }
}

TEST(ListGenerator, RowsCarryValidCodesDatesAndPersianText) {
    const SampleListOptions options{.workers = 60, .seed = 11, .year = 1402, .month = 12};
    TempFolder folder;
    writeSampleList(folder.folder(), options);
    ListDocument document;
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    dataset::DbfTable& worker = document.DSKWOR1;
    const auto firstNames = [] {
        std::set<std::string> names;
        for (auto n : sample::maleFirstNames()) names.emplace(n);
        for (auto n : sample::femaleFirstNames()) names.emplace(n);
        return names;
    }();
    std::set<std::string> insuranceNumbers;
    for (worker.first(); !worker.eof(); worker.next()) {
        const std::string code = worker.fieldByName("PER_NATCOD").asString();
        EXPECT_TRUE(codecs::isValidNationalCode(code, true)) << code;
        for (const char* date : {"DSW_BDATE", "DSW_IDATE", "DSW_SDATE"}) {
            const std::string text = worker.fieldByName(date).asString();
            ASSERT_EQ(text.size(), 8u) << date;
            EXPECT_TRUE(calendar::isValidPersianDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                                                     std::stoi(text.substr(6, 2))))
                << date << " " << text;
        }
        EXPECT_LE(worker.fieldByName("DSW_DD").asInteger(), 29) << "Esfand of 1402 has 29 days";
        EXPECT_TRUE(firstNames.contains(worker.fieldByName("DSW_FNAME").displayText()))
            << worker.fieldByName("DSW_FNAME").displayText();
        const std::string sex = worker.fieldByName("DSW_SEX").displayText();
        EXPECT_TRUE(sex == "زن" || sex == "مرد") << sex;
        EXPECT_EQ(worker.fieldByName("DSW_NAT").displayText(), "ايراني");
        EXPECT_TRUE(insuranceNumbers.insert(worker.fieldByName("DSW_ID1").asString()).second) << "unique";
        EXPECT_EQ(worker.fieldByName("DSW_BIME").asLargeInt(), roundedRatio(worker.fieldByName("DSW_MASH").asLargeInt(), 7, 100));
        EXPECT_EQ(worker.fieldByName("DSW_MAH").asLargeInt(),
                  worker.fieldByName("DSW_ROOZ").asLargeInt() * worker.fieldByName("DSW_DD").asLargeInt());
    }
    EXPECT_EQ(insuranceNumbers.size(), 60u);
}

TEST(ListGenerator, TheToolWritesAListIntoAFolder) {
    TempFolder folder;
    const std::string target = folder.folder() + "نمونه ۱";
    const std::string command = std::string(TARNWELL_SAMPLE_TOOL) + " --layout 0 --workers 7 --seed 5 '" + target + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(checkTotalsIndependently(target + "/"), "consistent");
    ListDocument document;
    document.openList(target + "/", "DSKKAR00.DBF", "DSKWOR00.DBF");
    EXPECT_EQ(document.layout(), ListLayout::Layout0);
    EXPECT_EQ(document.workerTable()->recordCount(), 7);
    EXPECT_NE(std::system((std::string(TARNWELL_SAMPLE_TOOL) + " --workers x " + target + " 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace editor::test
