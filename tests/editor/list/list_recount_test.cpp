// The recount: a header that does not add up is made the sums of its rows, as python3-dbfread
// reads them back, and the check then finds no total out; while another program holds the header
// nothing is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/list/list_check.h"
#include "editor/list/list_opening.h"
#include "editor/list/list_recount.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

std::vector<std::string> fieldsOf(const std::vector<CountedTotal>& totals) {
    std::vector<std::string> names;
    for (const CountedTotal& total : totals) names.emplace_back(total.total->headerField);
    return names;
}

// A generated list whose header has drifted from its rows, written and opened by a document.
class ListRecount : public ::testing::Test {
protected:
    void open(int rate, const char* chosenFile = "DSKWOR00.DBF") {
        ListContents list = generateSampleList({.workers = 25, .seed = 11, .rate = rate});
        setHeaderTotals(list);
        list.header["DSK_NUM"] = std::int64_t{24};
        list.header["DSK_TDD"] = std::int64_t{1};
        list.header["DSK_TMAH"] = std::get<std::int64_t>(list.header["DSK_TMAH"]) - 1;
        list.header["DSK_TKOSO"] = std::int64_t{0};
        list.header["DSK_BIC"] = std::int64_t{777};
        writeListFiles(folder.folder(), {}, list.header, list.workers);
        openListFile(document, folder.file(chosenFile));
        files = openListFiles(document);
    }
    void recount() { writeRecountedTotals(*document.headerTable(), recountDifferences(files, ListLayout::Layout1)); }

    TempFolder folder;
    ListDocument document;
    ListFiles files;
};

TEST_F(ListRecount, MakesTheHeaderTheSumsOfItsRows) {
    open(23);
    EXPECT_EQ(fieldsOf(recountDifferences(files, ListLayout::Layout1)),
              (std::vector<std::string>{"DSK_NUM", "DSK_TDD", "DSK_TMAH", "DSK_TKOSO"}));
    recount();

    // Under any other rate than 30 the unemployment total is not kept: it stays as it was.
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 777), "consistent");
    for (const Finding& finding : checkList(files, ListLayout::Layout1))
        EXPECT_NE(finding.code, "header-total-mismatch") << finding.message;
    EXPECT_TRUE(recountDifferences(files, ListLayout::Layout1).empty());
}

// Exempt workers may rightly make the unemployment total smaller than 3 % of the rows: the check
// warns, and the recount leaves it to the clerk.
TEST_F(ListRecount, LeavesTheUnemploymentTotalAlone) {
    open(30, "DSKKAR00.DBF");
    recount();
    EXPECT_EQ(readStoredValue(files.headerPath, 0, "DSK_BIC"), "777");
    std::vector<std::string> left;
    for (const Finding& finding : checkList(files, ListLayout::Layout1)) left.emplace_back(finding.code);
    EXPECT_EQ(left, std::vector<std::string>{"unemployment-total-mismatch"});
}

TEST_F(ListRecount, RefusedWhileAnotherProgramHoldsTheHeader) {
    open(23);
    const std::string before = fileBytes(files.headerPath);
    PeerProcess peer;
    ASSERT_EQ(peer.send("open " + files.headerPath), "ok");
    ASSERT_EQ(peer.send("lock 1"), "ok");
    try {
        recount();
        ADD_FAILURE() << "the recount wrote a header another program holds";
    } catch (const RecountRefused& refused) {
        EXPECT_EQ(std::string(refused.what()), kRecountRefusedMessage);
    }
    EXPECT_EQ(fileBytes(files.headerPath), before);
    EXPECT_EQ(document.headerTable()->state(), dataset::dsBrowse);

    // Once the other program lets go, the same recount goes through.
    ASSERT_EQ(peer.send("cancel"), "ok");
    recount();
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 777), "consistent");
}

}  // namespace
}  // namespace editor::test
