// Workers taken in from rows of text: an exported list imported into an empty copy of itself gives
// the same files back as python3-dbfread reads them (in every layout a list comes in); rows of a
// payroll sheet with Persian digits, grouped thousands, columns by title or from where a paste
// lands; every kind of refusal named by line and column with the rule's message, the refused rows
// left out whole and the header adding up to the rows that were taken.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "editor/list/list_export.h"
#include "editor/list/list_import.h"
#include "editor/list/list_opening.h"
#include "editor/list/worker_row_rules.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

using nlohmann::json;
using Lines = std::vector<std::vector<std::string>>;

json readList(const TempFolder& folder) {
    return json::parse(runPythonScript("editor/read_list_files.py", {folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF"}));
}

// The list with its header as it was and no workers (its count and totals then zero).
void writeEmptyCopy(const TempFolder& folder, const SampleListOptions& options) {
    ListContents list = generateSampleList(options);
    list.workers.clear();
    setHeaderTotals(list);
    ListFileShape shape;
    shape.layout = options.layout;
    shape.columns = options.columns;
    writeListFiles(folder.folder(), shape, list.header, list.workers);
}

TEST(ListImport, AnExportedListImportsBackUnchanged) {
    const SampleListOptions kShapes[] = {
        {.workers = 12, .seed = 21},
        {.layout = ListLayout::Layout0, .workers = 8, .seed = 22},
        {.columns = ListColumns::Template1403, .workers = 10, .seed = 23, .year = 1404, .month = 5},
        {.columns = ListColumns::InsurerProgram, .workers = 9, .seed = 24, .year = 1403, .month = 12},
    };
    for (const SampleListOptions& options : kShapes) {
        TempFolder original;
        TempFolder copy;
        writeSampleList(original.folder(), options);
        const std::string rows = copy.file("rows.csv");
        exportListCsv({original.file("DSKKAR00.DBF"), original.file("DSKWOR00.DBF")}, options.layout, rows);
        writeEmptyCopy(copy, options);

        ListDocument document;
        openListFile(document, copy.file("DSKWOR00.DBF"));
        const ImportOutcome outcome = importWorkersFromFile(document, rows);
        for (const RefusedRow& refused : outcome.refused)
            ADD_FAILURE() << "line " << refused.line << " " << refused.column << ": " << refused.message;
        EXPECT_TRUE(outcome.titlesLine);
        EXPECT_EQ(outcome.taken, options.workers);
        document.closeListTables();

        const json before = readList(original);
        const json after = readList(copy);
        EXPECT_EQ(after.at("header"), before.at("header")) << static_cast<int>(options.columns);
        ASSERT_EQ(after.at("workers").size(), before.at("workers").size());
        for (std::size_t r = 0; r < before["workers"].size(); ++r)
            EXPECT_EQ(after["workers"][r], before["workers"][r]) << static_cast<int>(options.columns) << " row " << r;
    }
}

// A list to paste into: five workers of month 7 of 1403, DSK_RATE 30.
class ListPaste : public ::testing::Test {
protected:
    void SetUp() override {
        openGeneratedList(document, folder, {.workers = 5, .seed = 31, .year = 1403, .month = 7});
    }
    const json& lastWorker(const json& list) const { return list.at("workers").back(); }
    dataset::DbfTable& worker() { return document.DSKWOR1; }

    TempFolder folder;
    ListDocument document;
};

// A worker's cells in the grid's order from the national code: code, first name, family name,
// insurance number, start, end, days, daily wage, monthly wage, benefits, insurable total, total,
// insured share, percentage, nationality, father's name, certificate number, its place and date,
// birth date, sex, job code, occupation.
std::vector<std::string> payrollLine(std::string code, std::string name, std::string days, std::string daily,
                                     std::string total = "") {
    return {std::move(code), std::move(name), "رضايي", "12345678", "1399/01/15", "", std::move(days),
            std::move(daily), "999", "", "999", std::move(total), "7", "", "ايراني", "حسن", "1234", "تهران",
            "1380/01/01", "1370/05/05", "مرد", "931301", "كارگر"};
}

std::vector<std::string> withoutFamilyName(std::vector<std::string> line) {
    line[2].clear();
    return line;
}

TEST_F(ListPaste, RowsTakenAsTypedAndRefusedRowsNamed) {
    const json before = readList(folder);
    const std::string tooWide = "9999999999999";
    const Lines lines = {
        payrollLine("۰۰۱۳۵۴۲۴۱۹", "علي", "۳۰", "۱٬۵۰۰٬۰۰۰"),                     // taken: Persian digits, grouped
        payrollLine("0013542410", "حسن", "30", "500000"),                        // a wrong check digit
        payrollLine(kValidNationalCode, "Jos\u00E9", "30", "500000"),             // a letter Iran System lacks
        payrollLine(kValidNationalCode, "مريم", "abc", "500000"),                 // days that are no number
        payrollLine(kValidNationalCode, "سارا", "30", tooWide),                   // a wage the column cannot hold
        payrollLine(kValidNationalCode, "نرگس", "30", "1,000,000", "32,000,000"),  // taken, its total kept
        payrollLine(kValidNationalCode, "زهرا", "30", "1000000", "100"),          // a total below the insurable
        {"", "", "", "", "", "", "", "", "", "", "", ""},                       // an empty line is no worker
        withoutFamilyName(payrollLine(kValidNationalCode, "رضا", "30", "500000")),
    };
    std::vector<std::string> fields = workerGridFields(document);
    ASSERT_EQ(fields.front(), "PER_NATCOD");
    const ImportOutcome outcome = importWorkers(document, lines, fields);
    EXPECT_FALSE(outcome.titlesLine);
    EXPECT_EQ(outcome.taken, 2);

    struct Expected {
        int line;
        const char* column;
        std::string message;  // the start of the rule's message
    };
    const Expected expected[] = {
        {2, "كد ملي", std::string(kInvalidNationalCode)},
        {3, "نام", characterNotHeld(U'\u00E9', "نام")},
        {4, "كاركرد", ""},
        {5, "دستمزد روزانه", valueDoesNotFit("دستمزد روزانه", 9999999999999, 12)},
        {7, "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول", ""},
        {9, "نام خانوادگي", "Field 'نام خانوادگي' must have a value"},
    };
    ASSERT_EQ(outcome.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(outcome.refused[i].line, expected[i].line);
        EXPECT_EQ(outcome.refused[i].column, expected[i].column) << expected[i].line;
        EXPECT_FALSE(outcome.refused[i].message.empty());
        if (!expected[i].message.empty()) EXPECT_EQ(outcome.refused[i].message, expected[i].message);
    }

    // The two taken rows are saved as typed, the header following them; nothing of the others.
    const json after = readList(folder);
    ASSERT_EQ(after.at("workers").size(), before.at("workers").size() + 2);
    const json& ali = after["workers"][5];
    EXPECT_EQ(ali.at("PER_NATCOD"), kValidNationalCode);
    EXPECT_EQ(ali.at("DSW_DD"), 30);
    EXPECT_EQ(ali.at("DSW_ROOZ"), 1500000);
    EXPECT_EQ(ali.at("DSW_MAH"), 45000000) << "derived, the pasted 999 skipped";
    EXPECT_EQ(ali.at("DSW_MASH"), 45000000);
    EXPECT_EQ(ali.at("DSW_BIME"), 3150000);
    EXPECT_EQ(ali.at("DSW_SDATE"), "13990115");
    EXPECT_EQ(ali.at("DSW_YY"), 1403) << "from the header";
    const json& narges = lastWorker(after);
    EXPECT_EQ(narges.at("DSW_MASH"), 30000000);
    EXPECT_EQ(narges.at("DSW_TOTL"), 32000000) << "the total pasted after the amounts keeps its non-insurable part";
    EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent");
    EXPECT_EQ(document.DSKKAR1.fieldByName("DSK_NUM").asInteger(), 7);
}

// A first line of the grid's titles (or field names) says where each cell goes, in any order;
// a column nobody knows and the columns a new row derives are left out.
TEST_F(ListPaste, ATitlesLineNamesTheColumns) {
    const Lines lines = {
        {"كاركرد", "dsw_rooz", "نام خانوادگي", "حقوق پايه", "نام", "كد ملي", "شماره بيمه", "دستمزد ماهانه", "سال",
         "شماره شناسنامه", "تاريخ تولد", "جنيست", "كد شغل"},
        {"20", "700000", "كريمي", "x", "امير", kValidNationalCode, "87654321", "1", "1390", "55", "13600101", "زن",
         "931301"},
    };
    // A paste that lands on the family name would read the cells from there; the titles win.
    const ImportOutcome outcome = importWorkers(document, lines, {"DSW_LNAME"});
    EXPECT_TRUE(outcome.titlesLine);
    ASSERT_TRUE(outcome.refused.empty()) << outcome.refused.front().message;
    EXPECT_EQ(outcome.taken, 1);
    const json list = readList(folder);
    const json& added = lastWorker(list);
    EXPECT_EQ(added.at("DSW_DD"), 20);
    EXPECT_EQ(added.at("DSW_ROOZ"), 700000);
    EXPECT_EQ(added.at("DSW_MAH"), 14000000);
    EXPECT_EQ(added.at("DSW_YY"), 1403);
    EXPECT_EQ(added.at("DSW_ID1"), "87654321");
    EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent");
}

// A paste that lands on a later column fills the row from there: cells before it in the grid
// keep what a new row starts with.
TEST_F(ListPaste, CellsGoToTheColumnsFromWhereThePasteLands) {
    std::vector<std::string> fields = workerGridFields(document);
    const auto from = std::find(fields.begin(), fields.end(), "DSW_FNAME");
    ASSERT_NE(from, fields.end());
    fields.erase(fields.begin(), from);
    const Lines lines = {{"نازنين", "احمدي", "11223344"}};
    const ImportOutcome outcome = importWorkers(document, lines, fields);
    // No national code, and the other required fields of a new worker are blank.
    ASSERT_EQ(outcome.refused.size(), 1u);
    EXPECT_EQ(outcome.refused[0].line, 1);
    EXPECT_FALSE(outcome.refused[0].column.empty());
    EXPECT_EQ(outcome.taken, 0);
    EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent");
    EXPECT_EQ(document.DSKKAR1.fieldByName("DSK_NUM").asInteger(), 5);
}

}  // namespace
}  // namespace editor::test
