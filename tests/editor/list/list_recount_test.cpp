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

// A generated list whose header has drifted from its rows.
ListContents driftedList(int rate) {
    ListContents list = generateSampleList({.workers = 25, .seed = 11, .rate = rate});
    setHeaderTotals(list);
    list.header["DSK_NUM"] = std::int64_t{24};
    list.header["DSK_TDD"] = std::int64_t{1};
    list.header["DSK_TMAH"] = std::get<std::int64_t>(list.header["DSK_TMAH"]) - 1;
    list.header["DSK_TKOSO"] = std::int64_t{0};
    list.header["DSK_BIC"] = std::int64_t{777};
    return list;
}

TEST(ListRecount, MakesTheHeaderTheSumsOfItsRows) {
    TempFolder folder;
    const ListContents list = driftedList(23);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    ListDocument document;
    openListFile(document, folder.file("DSKWOR00.DBF"));
    const ListFiles files = openListFiles(document);

    const std::vector<CountedTotal> differences = recountDifferences(files, ListLayout::Layout1);
    EXPECT_EQ(fieldsOf(differences), (std::vector<std::string>{"DSK_NUM", "DSK_TDD", "DSK_TMAH", "DSK_TKOSO"}));
    writeRecountedTotals(*document.headerTable(), differences);

    // Under any other rate than 30 the unemployment total is not kept: it stays as it was.
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 777), "consistent");
    for (const Finding& finding : checkList(files, ListLayout::Layout1))
        EXPECT_NE(finding.code, "header-total-mismatch") << finding.message;
    EXPECT_TRUE(recountDifferences(files, ListLayout::Layout1).empty());
}

// Exempt workers may rightly make the unemployment total smaller than 3 % of the rows: the check
// warns, and the recount leaves it to the clerk.
TEST(ListRecount, LeavesTheUnemploymentTotalAlone) {
    TempFolder folder;
    const ListContents list = driftedList(30);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    ListDocument document;
    openListFile(document, folder.file("DSKKAR00.DBF"));
    const ListFiles files = openListFiles(document);
    writeRecountedTotals(*document.headerTable(), recountDifferences(files, ListLayout::Layout1));

    EXPECT_EQ(readStoredValue(files.headerPath, 0, "DSK_BIC"), "777");
    std::vector<std::string> left;
    for (const Finding& finding : checkList(files, ListLayout::Layout1)) left.emplace_back(finding.code);
    EXPECT_EQ(left, std::vector<std::string>{"unemployment-total-mismatch"});
}

TEST(ListRecount, RefusedWhileAnotherProgramHoldsTheHeader) {
    TempFolder folder;
    const ListContents list = driftedList(23);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    ListDocument document;
    openListFile(document, folder.file("DSKWOR00.DBF"));
    const ListFiles files = openListFiles(document);
    const std::string before = fileBytes(files.headerPath);

    PeerProcess peer;
    ASSERT_EQ(peer.send("open " + files.headerPath), "ok");
    ASSERT_EQ(peer.send("lock 1"), "ok");
    const std::vector<CountedTotal> differences = recountDifferences(files, ListLayout::Layout1);
    try {
        writeRecountedTotals(*document.headerTable(), differences);
        ADD_FAILURE() << "the recount wrote a header another program holds";
    } catch (const RecountRefused& refused) {
        EXPECT_EQ(std::string(refused.what()), kRecountRefusedMessage);
    }
    EXPECT_EQ(fileBytes(files.headerPath), before);
    EXPECT_EQ(document.headerTable()->state(), dataset::dsBrowse);

    // Once the other program lets go, the same recount goes through.
    ASSERT_EQ(peer.send("cancel"), "ok");
    writeRecountedTotals(*document.headerTable(), differences);
    EXPECT_EQ(checkTotalsIndependently(folder.folder(), 777), "consistent");
}

}  // namespace
}  // namespace editor::test
