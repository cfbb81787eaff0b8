// tarnwell-list: the check's findings as text and as JSON lines (the same findings the list core
// reports, in the same order), its exit codes, the command lines and lists it cannot use, and the
// recount, read back by python3-dbfread and refused while another program holds the header; new
// and next month's lists, export and import, and the printed form as PDF made without a display
// (where the tool is built with the window layers), read back by poppler-utils.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/persian_digits.h"
#include "editor/list/list_check.h"
#include "editor/list/list_export.h"
#include "editor/list/worker_row_rules.h"
#include "editor/list/list_recount.h"
#include "list_test_support.h"
#include "tool_test_support.h"

namespace {

using dbftool_test::failedWith;
using dbftool_test::ProcessResult;
using dbftool_test::succeeded;
using editor::test::TempFolder;

// Runs the list tool with no input, so wait() closes its standard input at once.
ProcessResult runList(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TARNWELL_LIST_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return dbftool_test::runProgram(argv);
}

// Splits at each '\n' without a trailing empty element. "a\nb\n" gives {"a","b"}; "a\nb" gives the
// same; empty text gives none. Carriage returns stay in the pieces.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

// A list with an error in row 2, a warning in row 3, a note in row 1 and a header total out.
editor::ListContents faultyList() {
    // Four workers from a fixed seed, so the same list and the same findings are made on every
    // run.
    editor::ListContents list = editor::generateSampleList({.workers = 4, .seed = 5});
    list.workers[0]["DSW_DNAME"] = std::string();
    list.workers[1]["DSW_ID1"] = std::string("00000000");
    list.workers[2]["DSW_BIME"] = std::get<std::int64_t>(list.workers[2]["DSW_BIME"]) + 1;
    // Totals are set after the three row edits, so they agree with the rows. Only DSK_TMAZ,
    // overwritten next, is out.
    editor::setHeaderTotals(list);
    list.header["DSK_TMAZ"] = std::int64_t{1};
    return list;
}

// Writes the header and worker tables of the list into the folder, replacing any written before.
void write(const TempFolder& folder, const editor::ListContents& list) {
    editor::writeListFiles(folder.folder(), {}, list.header, list.workers);
}

TEST(ListTool, CheckWritesTheCoresFindingsAsJsonLines) {
    TempFolder folder;
    write(folder, faultyList());
    // The core is given both tables; the tool below gets only the worker table and must find the
    // header beside it.
    const std::vector<editor::Finding> expected = editor::checkList(
        {folder.file("DSKKAR00.DBF"), folder.file("DSKWOR00.DBF")}, editor::ListLayout::Layout1);
    // One finding for each fault planted by faultyList.
    ASSERT_EQ(expected.size(), 4u);

    const ProcessResult result = runList({"check", "--json", folder.file("DSKWOR00.DBF")});
    // Exit code 1 because at least one finding is an error; findings go to standard output and
    // standard error stays empty.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> written = lines(result.out);
    ASSERT_EQ(written.size(), expected.size()) << result.out;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Parsed keeping the order of the keys, which is part of the form.
        const nlohmann::ordered_json line = nlohmann::ordered_json::parse(written[i]);
        std::vector<std::string> keys;
        for (const auto& item : line.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"severity", "row", "field", "code", "message"}));
        EXPECT_EQ(line["severity"], editor::severityName(expected[i].severity));
        // A finding with no row, such as the header total, is written with a JSON null.
        if (expected[i].row) {
            EXPECT_EQ(line["row"], *expected[i].row);
        } else {
            EXPECT_TRUE(line["row"].is_null());
        }
        EXPECT_EQ(line["field"], expected[i].field);
        EXPECT_EQ(line["code"], expected[i].code);
        EXPECT_EQ(line["message"], expected[i].message);
    }
    // One object a line, exactly as written: no spaces between keys and values.
    EXPECT_EQ(lines(result.out)[1].rfind(R"({"severity":"error","row":2,"field":"DSW_ID1","code":"insurance-number-missing",)", 0), 0u)
        << result.out;
}

TEST(ListTool, CheckWritesTextLinesAndExitsZeroWithoutAnError) {
    TempFolder folder;
    editor::ListContents list = faultyList();
    write(folder, list);
    // Given the header table this time: either table names the list.
    const ProcessResult faulty = runList({"check", folder.file("DSKKAR00.DBF")});
    EXPECT_EQ(faulty.exitCode, 1);
    const std::vector<std::string> text = lines(faulty.out);
    ASSERT_EQ(text.size(), 5u) << faulty.out;  // four findings and the count
    // Each row finding starts with the worker table's name and the row number; the part in
    // parentheses is not checked.
    EXPECT_EQ(text[1].rfind("DSKWOR00.DBF:2 (", 0), 0u) << text[1];
    EXPECT_NE(text[1].find("): DSW_ID1: error: شماره بيمه خالي يا همه صفر است [insurance-number-missing]"),
              std::string::npos)
        << text[1];
    // A header finding has no row number after the file name.
    EXPECT_EQ(text[3].rfind("DSKKAR00.DBF: DSK_TMAZ: error: ", 0), 0u) << text[3];
    EXPECT_EQ(text[4], "2 errors, 1 warnings, 1 notes");

    // Warnings and notes alone do not fail the list.
    list.workers[1]["DSW_ID1"] = std::string("12121212");
    editor::setHeaderTotals(list);
    write(folder, list);
    const ProcessResult passing = runList({"check", folder.file("DSKWOR00.DBF")});
    EXPECT_TRUE(succeeded(passing));
    EXPECT_NE(passing.out.find("0 errors, 1 warnings, 1 notes"), std::string::npos) << passing.out;
}

TEST(ListTool, CommandLinesAndListsItCannotUseEndWithExitCodeTwo) {
    TempFolder folder;
    write(folder, faultyList());
    TempFolder lonely;
    // A worker table with no header table beside it, for the case that expects the header to be
    // missing.
    editor::writeListTable(lonely.folder(), "DSKWOR00.DBF", {}, editor::ListTable::Worker, 1,
                           [](int, editor::FieldValues&) {});
    // Files named like list tables but not tables at all, for refusing unreadable lists.
    dbftool_test::writeFile(folder.file("DSKWOR77.DBF"), "not a table at all");
    dbftool_test::writeFile(folder.file("DSKKAR77.DBF"), "not a table at all");
    const std::string list = folder.file("DSKWOR00.DBF");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case must end with exit code 2 and one line on standard error starting "tarnwell-list:
    // " and holding the message. A missing or unreadable list is refused this way too, not only a
    // bad command line.
    const Case cases[] = {
        {{}, "no command"},
        {{"verify", list}, "unknown command"},
        {{"check"}, "needs a LIST"},
        {{"check", list, list}, "only one LIST"},
        {{"check", "--xml", list}, "unknown option"},
        {{"recount", "--json", list}, "unknown option"},
        {{"check", folder.file("DSKWOR99.DBF")}, "فايل وجود ندارد"},
        {{"check", lonely.file("DSKWOR00.DBF")}, "فايل ليست ماهانه وجود ندارد. DSKKAR00.DBF"},
        {{"recount", folder.file("DSKKAR77.DBF")}, "DSKKAR77.DBF"},
        {{"new", lonely.file("new")}, "new needs --workshop"},
        {{"new", lonely.file("new"), "--workshop", "1", "--month", "8"}, "new needs --year"},
        {{"new", lonely.file("new"), "--workshop", "1", "--year", "1404", "--month=aban"}, "--month needs a whole number"},
        {{"new", lonely.file("new"), "--workshop"}, "--workshop needs a value"},
        {{"new", "--workshop", "1", "--year", "1404", "--month", "8"}, "new needs a FOLDER"},
        {{"next-month", list}, "next-month needs a FOLDER"},
        {{"next-month", list, lonely.file("a"), lonely.file("b")}, "only one FOLDER"},
        {{"next-month", folder.file("DSKWOR99.DBF"), lonely.file("next")}, "فايل وجود ندارد"},
        {{"export", list}, "export needs a OUT.csv|OUT.xlsx"},
        {{"export", list, folder.file("out.ods")}, "out.ods"},
        {{"export", list, folder.file("a.csv"), folder.file("b.csv")}, "only one OUT.csv|OUT.xlsx"},
        {{"import", list}, "import needs a ROWS.csv"},
        {{"import", list, folder.file("no-rows.csv")}, "no-rows.csv"},
#ifdef TARNWELL_LIST_PDF
        {{"pdf", list}, "pdf needs a OUT.pdf"},
        {{"pdf", folder.file("DSKWOR99.DBF"), folder.file("list.pdf")}, "فايل وجود ندارد"},
#endif
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        // Shows the case's arguments when it fails, since the loop runs every case.
        SCOPED_TRACE(shown);
        EXPECT_TRUE(failedWith(runList(c.args), 2, c.message, "tarnwell-list"));
    }
    // Help is a success: usage goes to standard output and nothing to standard error.
    const ProcessResult help = runList({"--help"});
    EXPECT_TRUE(succeeded(help));
    EXPECT_NE(help.out.find("tarnwell-list check LIST [--json]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("tarnwell-list recount LIST"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("tarnwell-list next-month LIST FOLDER"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("tarnwell-list export LIST OUT.csv|OUT.xlsx"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("tarnwell-list import LIST ROWS.csv"), std::string::npos) << help.out;
#ifdef TARNWELL_LIST_PDF
    EXPECT_NE(help.out.find("tarnwell-list pdf LIST OUT.pdf"), std::string::npos) << help.out;
#endif
    // Nothing was written by the command lines it did not take.
    EXPECT_FALSE(std::filesystem::exists(lonely.file("new")));
    EXPECT_FALSE(std::filesystem::exists(lonely.file("next")));
}

TEST(ListTool, NewAndNextMonthWriteTheListsOrAreRefusedWithExitCodeOne) {
    TempFolder root;
    const std::string first = root.file("1404-07");
    // The workshop number is given in Persian digits and must be stored as plain digits.
    const ProcessResult made = runList({"new", first, "--workshop", "۱۲۳۴۵۶۷۸۹۰", "--year", "1404", "--month", "7",
                                        "--name", "كارگاه نمونه", "--employer", "مريم احمدي", "--list-no", "1"});
    EXPECT_TRUE(succeeded(made));
    // new prints the path of each table it wrote, header first.
    EXPECT_EQ(made.out, first + "/DSKKAR00.DBF\n" + first + "/DSKWOR00.DBF\n");
    // Persian digits are stored as the list's digits, the year in two.
    EXPECT_EQ(editor::test::readStoredValue(first + "/DSKKAR00.DBF", 0, "DSK_ID"), "1234567890");
    EXPECT_EQ(editor::test::readStoredValue(first + "/DSKKAR00.DBF", 0, "DSK_YY"), "4");
    EXPECT_EQ(editor::test::readStoredValue(first + "/DSKKAR00.DBF", 0, "DSK_LISTNO"), "1");
    // A usable command line whose work fails exits 1, not 2: the folder already holds a list.
    EXPECT_TRUE(failedWith(runList({"new", first, "--workshop", "1", "--year", "1404", "--month", "7"}), 1,
                           "در اين پوشه از پيش فايل ليست هست", "tarnwell-list"));
    EXPECT_TRUE(failedWith(runList({"new", root.file("other"), "--workshop", "1", "--year", "1404", "--month", "13"}),
                           1, "ماه ليست 13 است", "tarnwell-list"));
    // A refused month leaves no folder behind.
    EXPECT_FALSE(std::filesystem::exists(root.file("other")));

    // A month of workers, then the next month from it.
    editor::ListContents list = editor::generateSampleList({.workers = 5, .seed = 21, .year = 1403, .month = 12});
    // The first worker gets an end date within the last month of 1403, so of five workers the next
    // list carries four, as DSK_NUM shows below.
    list.workers[0]["DSW_EDATE"] = std::string("14031210");
    editor::setHeaderTotals(list);
    TempFolder esfand;
    write(esfand, list);
    const std::string headerBefore = dbftool_test::readFile(esfand.file("DSKKAR00.DBF"));
    const std::string next = root.file("1404-01");
    const ProcessResult carried = runList({"next-month", esfand.file("DSKWOR00.DBF"), next});
    EXPECT_TRUE(succeeded(carried));
    const std::vector<std::string> out = lines(carried.out);
    ASSERT_GE(out.size(), 4u) << carried.out;
    EXPECT_EQ(out[0], next + "/DSKKAR00.DBF");
    EXPECT_EQ(out[1], next + "/DSKWOR00.DBF");
    EXPECT_EQ(out[2].rfind("ليست فروردين 1404 ساخته شد", 0), 0u) << out[2];
    // Month 12 of 1403 rolls over to month 1 of 1404.
    EXPECT_EQ(editor::test::readStoredValue(next + "/DSKKAR00.DBF", 0, "DSK_YY"), "1404");
    EXPECT_EQ(editor::test::readStoredValue(next + "/DSKKAR00.DBF", 0, "DSK_NUM"), "4");
    EXPECT_EQ(editor::test::checkTotalsIndependently(next + "/"), "consistent");
    // next-month only reads the source list; its header is byte for byte unchanged.
    EXPECT_EQ(dbftool_test::readFile(esfand.file("DSKKAR00.DBF")), headerBefore);
    // Refused with exit code 1 because the target folder now holds a list; the source is named by
    // its header table here.
    EXPECT_TRUE(failedWith(runList({"next-month", esfand.file("DSKKAR00.DBF"), next}), 1,
                           "در اين پوشه از پيش فايل ليست هست", "tarnwell-list"));
}

// export writes what the list core writes; import takes an exported list back into an empty copy
// of it, and names the rows it refuses on standard error with exit code 1.
TEST(ListTool, ExportAndImportCarryAListOverAndNameRefusedRows) {
    TempFolder folder;
    editor::ListContents list = editor::generateSampleList({.workers = 4, .seed = 12});
    editor::setHeaderTotals(list);
    write(folder, list);
    // Both forms are exported by the tool and by the core. Only the CSV is compared byte for byte;
    // the XLSX is only checked for holding more than 1000 bytes.
    for (const char* name : {"list.csv", "list.xlsx"}) {
        EXPECT_TRUE(succeeded(runList({"export", folder.file("DSKWOR00.DBF"), folder.file(name)}))) << name;
        const std::string core = folder.file(std::string("core-") + name);
        editor::exportList({folder.file("DSKKAR00.DBF"), folder.file("DSKWOR00.DBF")}, editor::ListLayout::Layout1, core);
        if (std::string(name) == "list.csv") EXPECT_EQ(dbftool_test::readFile(folder.file(name)), dbftool_test::readFile(core));
        else EXPECT_GT(dbftool_test::readFile(folder.file(name)).size(), 1000u);
    }
    // A missing folder refuses the export with exit code 1, and the message names the path.
    EXPECT_TRUE(failedWith(runList({"export", folder.file("DSKWOR00.DBF"), folder.file("gone/list.csv")}), 1,
                           "gone/list.csv", "tarnwell-list"));

    TempFolder copy;
    editor::ListContents empty = list;
    empty.workers.clear();
    // The copy keeps the list's header fields but has no workers, with totals set for zero rows.
    editor::setHeaderTotals(empty);
    write(copy, empty);
    std::string rows = dbftool_test::readFile(folder.file("list.csv"));
    // Import is given the header table of the target list; the rows come from the tool's own CSV
    // export.
    const ProcessResult taken = runList({"import", copy.file("DSKKAR00.DBF"), folder.file("list.csv")});
    EXPECT_TRUE(succeeded(taken)) << taken.err;
    EXPECT_EQ(taken.out, "4 workers added, 0 rows refused\n");
    EXPECT_EQ(dbftool_test::readFile(copy.file("DSKWOR00.DBF")).substr(32),
              dbftool_test::readFile(folder.file("DSKWOR00.DBF")).substr(32))
        << "the same records, the header's date of last change apart";
    EXPECT_EQ(editor::test::checkTotalsIndependently(copy.folder()), "consistent");

    // The second worker's national code spoilt: that row alone is refused.
    const std::size_t second = rows.find("\r\n", rows.find("\r\n") + 2) + 2;
    // Swaps the character at offset 9 of that row between '1' and '2' (anything else becomes '1'),
    // so its national code no longer passes the check.
    rows.replace(second + 9, 1, rows[second + 9] == '1' ? "2" : "1");
    dbftool_test::writeFile(folder.file("spoilt.csv"), rows);
    const ProcessResult refused = runList({"import", copy.file("DSKKAR00.DBF"), folder.file("spoilt.csv")});
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_EQ(refused.out, "3 workers added, 1 rows refused\n");
    EXPECT_EQ(refused.err, "spoilt.csv:3: كد ملي: " + std::string(editor::kInvalidNationalCode) + "\n");
    EXPECT_EQ(editor::test::checkTotalsIndependently(copy.folder()), "consistent");
}

#ifdef TARNWELL_LIST_PDF
// pdf makes the printed form without a display, whatever platform the environment names: the pages
// it reports are the pages poppler reads, the first holding the first worker's insurance number.
TEST(ListTool, PdfWritesThePrintedFormWithoutADisplay) {
    TempFolder folder;
    // Forty workers, so the form needs more than one page.
    editor::ListContents list = editor::generateSampleList({.workers = 40, .seed = 3});
    editor::setHeaderTotals(list);
    write(folder, list);
    const std::string pdf = folder.file("list.pdf");
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const ProcessResult made = runList({"pdf", folder.file("DSKKAR00.DBF"), pdf});
    // The refused run happens under the same environment.
    const ProcessResult refused = runList({"pdf", folder.file("DSKKAR00.DBF"), folder.file("gone/list.pdf")});
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // DISPLAY is put back only if it was set before.
    if (display != nullptr) ::setenv("DISPLAY", savedDisplay.c_str(), 1);

    EXPECT_TRUE(succeeded(made)) << made.err;
    const ProcessResult info = dbftool_test::runProgram({"pdfinfo", pdf});
    ASSERT_TRUE(succeeded(info)) << info.err;
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    // The text after "Pages:" up to the newline, leading spaces included; stoi skips them, so
    // "Pages:    3" gives 3.
    const std::string count = info.out.substr(pages + 6, info.out.find('\n', pages) - pages - 6);
    // The page count the tool prints must equal the one pdfinfo reads.
    EXPECT_EQ(made.out, std::to_string(std::stoi(count)) + " pages\n");
    EXPECT_GT(std::stoi(count), 1);
    const ProcessResult first = dbftool_test::runProgram({"pdftotext", "-f", "1", "-l", "1", pdf, "-"});
    // The printed form shows digits in Persian, so the first worker's insurance number is searched
    // for in that form.
    const std::string firstCode = codecs::toPersianDigits(std::get<std::string>(list.workers[0]["DSW_ID1"]));
    EXPECT_NE(first.out.find(firstCode), std::string::npos) << first.out;

    EXPECT_TRUE(failedWith(refused, 1, "gone/list.pdf", "tarnwell-list"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone")));
}
#endif

TEST(ListTool, RecountWritesTheHeaderUnlessAnotherProgramHoldsIt) {
    TempFolder folder;
    editor::ListContents list = editor::generateSampleList({.workers = 6, .seed = 9, .rate = 23});
    editor::setHeaderTotals(list);
    const std::int64_t rows = 6;
    // The header claims 2 workers and a DSK_TBIME of 10 while the rows hold 6, so recount has both
    // to change.
    list.header["DSK_NUM"] = std::int64_t{2};
    list.header["DSK_TBIME"] = std::int64_t{10};
    write(folder, list);
    const std::string header = folder.file("DSKKAR00.DBF");

    {
        // Another process opens the header table and locks record 1. While it holds that lock,
        // recount must refuse with exit code 1 and leave the file byte for byte as it was. The
        // lock ends with the peer at the end of this block.
        editor::test::PeerProcess peer;
        ASSERT_EQ(peer.send("open " + header), "ok");
        ASSERT_EQ(peer.send("lock 1"), "ok");
        const std::string before = dbftool_test::readFile(header);
        EXPECT_TRUE(failedWith(runList({"recount", header}), 1, editor::kRecountRefusedMessage, "tarnwell-list"));
        EXPECT_EQ(dbftool_test::readFile(header), before);
    }

    // Given the worker table, recount finds the header beside it and rewrites it.
    const ProcessResult recount = runList({"recount", folder.file("DSKWOR00.DBF")});
    EXPECT_TRUE(succeeded(recount));
    const std::vector<std::string> changed = lines(recount.out);
    ASSERT_GE(changed.size(), 2u) << recount.out;
    // Each change is printed as "field: old -> new"; DSK_NUM goes from 2 to the 6 rows.
    EXPECT_EQ(changed[0], "DSK_NUM: 2 -> " + std::to_string(rows));
    // Only the old DSK_TBIME value is checked; the new one depends on the generated rows.
    EXPECT_EQ(changed[1].rfind("DSK_TBIME: 10 -> ", 0), 0u) << changed[1];
    EXPECT_EQ(editor::test::checkTotalsIndependently(folder.folder()), "consistent");
    // After the recount the check finds nothing that fails the list.
    EXPECT_TRUE(succeeded(runList({"check", header})));

    // A header that adds up is left as it is.
    const std::string before = dbftool_test::readFile(header);
    // A second recount prints nothing and leaves every byte, the header's date of last change
    // included, as it was.
    const ProcessResult again = runList({"recount", header});
    EXPECT_TRUE(succeeded(again));
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(dbftool_test::readFile(header), before);
}

}  // namespace
