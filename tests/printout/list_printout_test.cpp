// The printed form as PDF, read back by pdftotext and pdfinfo (poppler-utils) beside
// python3-dbfread's reading of the list: A4 landscape, "صفحه n از m" on every page, every worker
// on one page with their names, in order, each page's own sums and the sums up to it, and on the
// last page every count and money total the header holds with the sum of the shares; a file that
// cannot be written is refused and leaves nothing behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "codecs/iran_system.h"
#include "codecs/persian_digits.h"
#include "editor/list/list_generator.h"
#include "list_test_support.h"
#include "printout/list_pdf.h"
#include "printout/list_printout.h"

namespace printout::test {
namespace {

using editor::ListColumns;
using editor::ListLayout;
using editor::SampleListOptions;
using editor::test::TempFolder;
using nlohmann::json;

// A name as dbfread read it, decoded from Iran System, without blanks (as the pages are read).
std::string nameWithoutBlanks(const json& value) {
    std::string name = codecs::iranSystemToUnicode(editor::test::latin1Bytes(value.get<std::string>()));
    std::erase(name, ' ');
    return name;
}

struct PrintCase {
    const char* name;
    ListLayout layout;
    ListColumns columns;
    int workers;
};

class PrintedList : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintedList, ReadsBackAsTheList) {
    const PrintCase& c = GetParam();
    TempFolder folder;
    editor::writeSampleList(folder.folder(), SampleListOptions{.layout = c.layout, .columns = c.columns, .workers = c.workers, .seed = 7});
    const std::string pdf = folder.folder() + "/list.pdf";
    const editor::ListFiles files{folder.folder() + "/DSKKAR00.DBF", folder.folder() + "/DSKWOR00.DBF"};
    const int pages = writeListPdf(files, c.layout, pdf);

    const json printed = json::parse(editor::test::runPythonScript("printout/read_printed_list.py", {pdf, folder.folder()}));
    const json list = json::parse(editor::test::runPythonScript("editor/read_list_files.py",
                                                                 {folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF"}));
    ASSERT_EQ(printed["pages"].size(), static_cast<std::size_t>(pages));
    // A4 landscape, in points.
    EXPECT_NEAR(printed["pageSize"][0].get<double>(), 842, 1);
    EXPECT_NEAR(printed["pageSize"][1].get<double>(), 595, 1);

    const std::string of = "از" + codecs::toPersianDigits(std::to_string(pages));
    for (int page = 1; page <= pages; ++page) {
        const std::string number = "صفحه" + codecs::toPersianDigits(std::to_string(page)) + of;
        EXPECT_NE(printed["pages"][page - 1].get<std::string>().find(number), std::string::npos) << "page " << page;
        EXPECT_TRUE(printed["years"][page - 1].get<bool>()) << "the year on page " << page;
        EXPECT_TRUE(printed["pageSums"][page - 1].get<bool>()) << "the sums of page " << page;
        EXPECT_TRUE(printed["runningSums"][page - 1].get<bool>()) << "the sums up to page " << page;
    }

    ASSERT_EQ(printed["workers"].size(), list["workers"].size());
    int lastPage = 0;
    for (std::size_t i = 0; i < list["workers"].size(); ++i) {
        const int page = printed["workers"][i]["page"].get<int>();
        ASSERT_GE(page, lastPage) << "worker " << i << " printed out of order";
        lastPage = page;
        const std::string& text = printed["pages"][static_cast<std::size_t>(page)].get_ref<const std::string&>();
        for (const char* field : {"DSW_FNAME", "DSW_LNAME"})
            EXPECT_NE(text.find(nameWithoutBlanks(list["workers"][i][field])), std::string::npos) << field << " of worker " << i;
    }
    // The last page holds rows only as far as the totals and the boxes leave room.
    if (c.workers > 0) EXPECT_LT(lastPage, pages);

    for (const auto& [field, shown] : printed["headerTotals"].items())
        EXPECT_TRUE(shown.get<bool>()) << field << " on the last page";
    EXPECT_TRUE(printed["headerTotals"].contains("DSK_TTOTL"));
}

INSTANTIATE_TEST_SUITE_P(Lists, PrintedList,
                         ::testing::Values(PrintCase{"layout1_several_pages", ListLayout::Layout1, ListColumns::Declared, 61},
                                           PrintCase{"layout0_one_page", ListLayout::Layout0, ListColumns::Declared, 5},
                                           PrintCase{"template_1403", ListLayout::Layout1, ListColumns::Template1403, 30},
                                           PrintCase{"insurer_program", ListLayout::Layout1, ListColumns::InsurerProgram, 45},
                                           PrintCase{"no_worker", ListLayout::Layout1, ListColumns::Declared, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A family name as long as its column holds keeps to its cell on one line: made smaller, then cut
// short with an ellipsis, its row's other cells as they are.
TEST(PrintedListFile, ANameTooLongForItsCellIsCutShortOnItsLine) {
    TempFolder folder;
    editor::ListContents list = editor::generateSampleList({.workers = 3, .seed = 4});
    const std::string longName = "عبدالرحمن زاده اصفهاني مقدم تبريزي خراساني نيشابوري اصل";
    list.workers[1]["DSW_LNAME"] = codecs::unicodeToIranSystem(longName);
    editor::setHeaderTotals(list);
    editor::writeListFiles(folder.folder(), {}, list.header, list.workers);
    const std::string pdf = folder.folder() + "/list.pdf";
    const editor::ListFiles files{folder.folder() + "/DSKKAR00.DBF", folder.folder() + "/DSKWOR00.DBF"};
    ASSERT_EQ(writeListPdf(files, ListLayout::Layout1, pdf), 1);

    const json printed = json::parse(editor::test::runPythonScript("printout/read_printed_list.py", {pdf, folder.folder()}));
    const std::string page = printed["pages"][0].get<std::string>();
    std::string withoutBlanks = longName;
    std::erase(withoutBlanks, ' ');
    EXPECT_NE(page.find(withoutBlanks.substr(0, 20)), std::string::npos) << "the name's start";
    EXPECT_EQ(page.find(withoutBlanks), std::string::npos) << "the whole name does not fit its cell";
    // The ellipsis, as pdftotext gives it in compatibility form.
    EXPECT_NE(page.find("..."), std::string::npos) << "an ellipsis where it was cut";
    EXPECT_TRUE(printed["pageSums"][0].get<bool>());
    for (const json& worker : printed["workers"]) EXPECT_EQ(worker["page"], 0);
}

TEST(PrintedListFile, ThatCannotBeWrittenIsRefusedAndLeavesNothing) {
    TempFolder folder;
    editor::writeSampleList(folder.folder(), SampleListOptions{.workers = 3});
    const editor::ListFiles files{folder.folder() + "/DSKKAR00.DBF", folder.folder() + "/DSKWOR00.DBF"};
    const std::string inMissingFolder = folder.folder() + "/missing/list.pdf";
    EXPECT_THROW(writeListPdf(files, ListLayout::Layout1, inMissingFolder), PrintoutError);
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder));

    // A list that cannot be read: the engine's error, and no file.
    const std::string pdf = folder.folder() + "/list.pdf";
    std::filesystem::resize_file(files.workerPath, 10);
    EXPECT_ANY_THROW(writeListPdf(files, ListLayout::Layout1, pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace printout::test
