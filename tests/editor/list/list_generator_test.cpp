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

TEST(ListGenerator, WritesConsistentListsOfEveryLayout) {
    struct Case {
        ListLayout layout;
        ListColumns columns;
        int workers;
        int rate;
    };
    // The cases cover both layouts, all three column sets, an empty list with zero workers, and
    // rates other than 30 (27 and 23), so each is checked by the independent reader.
    const Case cases[] = {
        {ListLayout::Layout1, ListColumns::Declared, 40, 30},       {ListLayout::Layout0, ListColumns::Declared, 25, 30},
        {ListLayout::Layout1, ListColumns::Declared, 10, 27},       {ListLayout::Layout1, ListColumns::Declared, 0, 30},
        {ListLayout::Layout1, ListColumns::Template1403, 30, 30},   {ListLayout::Layout1, ListColumns::InsurerProgram, 30, 30},
        {ListLayout::Layout1, ListColumns::InsurerProgram, 12, 23},
    };
    for (const Case& c : cases) {
        // The column set is traced as a number so a failure names the case, and the failing
        // assertion adds the worker count.
        SCOPED_TRACE(static_cast<int>(c.columns));
        TempFolder folder;
        writeSampleList(folder.folder(),
                        {.layout = c.layout, .columns = c.columns, .workers = c.workers, .seed = 3, .rate = c.rate});
        // The totals are checked first by a reader that shares no code with the editor. Only then
        // is the list opened through ListDocument, which must detect the layout and count every
        // record.
        EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent") << c.workers;
        ListDocument document;
        document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
        EXPECT_EQ(document.layout(), c.layout);
        EXPECT_EQ(document.workerTable()->recordCount(), c.workers);
        // The lists travel with the language driver of code page 1256.
        EXPECT_EQ(fileBytes(folder.file("DSKWOR00.DBF"))[29], '\x7E');
    }
}

// Today's lists: two-digit years, the daily seniority base inside the monthly wage, the marriage
// allowance inside the benefits, and the employer's share on each row of the insurer's layout.
TEST(ListGenerator, TodaysLayoutsCarryTheirColumnsAndRelations) {
    for (const ListColumns columns : {ListColumns::Template1403, ListColumns::InsurerProgram}) {
        SCOPED_TRACE(static_cast<int>(columns));
        TempFolder folder;
        // Year 1404, month 7 is passed so that the two-digit year and today's columns apply.
        writeSampleList(folder.folder(), {.columns = columns, .workers = 40, .seed = 9, .year = 1404, .month = 7});
        // Every column the file has, as the layout probe sees them.
        dataset::DbfTable worker("rows");
        worker.setReadOnly(true);
        worker.setTableName(folder.file("DSKWOR00.DBF"));
        worker.open();
        // Reads the named column of the current record as a 64-bit integer. It is used for amounts
        // and for the year alike.
        const auto amount = [&](const char* field) { return worker.fieldByName(field).asLargeInt(); };
        int withSeniority = 0;
        int withAllowance = 0;
        for (worker.first(); !worker.eof(); worker.next()) {
            // The year is stored in two digits, so 1404 is read back as 4.
            EXPECT_EQ(amount("DSW_YY"), 4);
            // A bool added to an int counts 1 for each row whose seniority base is non-zero.
            withSeniority += amount("DSW_INC") != 0;
            withAllowance += amount("DSW_SPOUSE") != 0;
            // The only non-zero daily seniority base the generator writes is 94000.
            EXPECT_TRUE(amount("DSW_INC") == 0 || amount("DSW_INC") == 94000) << amount("DSW_INC");
            // The monthly wage includes the daily seniority base. For example, daily 1,000,000
            // plus 94,000 over 30 days gives (1,000,000 + 94,000) × 30 = 32,820,000.
            EXPECT_EQ(amount("DSW_MAH"), (amount("DSW_ROOZ") + amount("DSW_INC")) * amount("DSW_DD"));
            // The marriage allowance is part of the benefits, so it can never exceed them.
            EXPECT_LE(amount("DSW_SPOUSE"), amount("DSW_MAZ"));
        }
        // Requiring at least one row with each amount keeps the relations above from passing only
        // because every row held zero.
        EXPECT_GT(withSeniority, 0);
        EXPECT_GT(withAllowance, 0);
        // The totals of the new columns are checked with the others, and each row's 20 %.
        EXPECT_EQ(checkTotalsIndependently(folder.folder()), "consistent");
    }
}

// The stand-ins for other programs' lists in tests/fixtures are what their generator writes.
TEST(ListGenerator, TheCommittedStandInsForOtherProgramsListsAreWhatTheirGeneratorWrites) {
    TempFolder folder;
    // The folder is single-quoted so the shell passes it as one argument to the fixture maker.
    const std::string command = std::string(TARNWELL_FIXTURE_MAKER) + " '" + folder.folder() + "'";
    // A zero status from std::system means the maker ran and exited successfully; anything else
    // stops the test before files are compared.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* file : {"list-other-program/DSKKAR00.DBF", "list-other-program/DSKWOR00.DBF",
                             "list-empty-template/dskkar00.dbf", "list-empty-template/dskwor00.dbf"}) {
        const std::string made = fileBytes(folder.file(file));
        ASSERT_FALSE(made.empty()) << file;
        // The committed fixture must match the freshly written file byte for byte. The message
        // tells a maintainer how to regenerate the fixtures after changing the generator.
        EXPECT_EQ(made, fileBytes(fixtureFolder("") + file))
            << file << " differs from what make_list_fixtures writes: run scripts/make-list-fixtures.sh";
    }
}

TEST(ListGenerator, RowsCarryValidCodesDatesAndPersianText) {
    // Month 12 of 1402 is chosen so that the day limit of that month (checked below) constrains
    // DSW_DD.
    const SampleListOptions options{.workers = 60, .seed = 11, .year = 1402, .month = 12};
    TempFolder folder;
    writeSampleList(folder.folder(), options);
    ListDocument document;
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    dataset::DbfTable& worker = document.DSKWOR1;
    // The lambda is invoked at once to build the union of male and female first names. The set
    // makes lookups by the decoded display text direct.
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
            // Dates are stored as eight characters, YYYYMMDD. The slices take 4, 2 and 2 digits,
            // so "14021229" gives 1402, 12, 29.
            ASSERT_EQ(text.size(), 8u) << date;
            EXPECT_TRUE(calendar::isValidPersianDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                                                     std::stoi(text.substr(6, 2))))
                << date << " " << text;
        }
        EXPECT_LE(worker.fieldByName("DSW_DD").asInteger(), 29) << "Esfand of 1402 has 29 days";
        EXPECT_TRUE(firstNames.contains(worker.fieldByName("DSW_FNAME").displayText()))
            << worker.fieldByName("DSW_FNAME").displayText();
        const std::string sex = worker.fieldByName("DSW_SEX").displayText();
        // DSW_SEX is read as display text, so the stored bytes must decode back to one of the two
        // Persian words.
        EXPECT_TRUE(sex == "زن" || sex == "مرد") << sex;
        EXPECT_EQ(worker.fieldByName("DSW_NAT").displayText(), "ايراني");
        // set::insert returns false in .second when the number is already present, so any repeated
        // insurance number fails here.
        EXPECT_TRUE(insuranceNumbers.insert(worker.fieldByName("DSW_ID1").asString()).second) << "unique";
        // The insured share is 7 % of the insurable wage. For example, 45,000,000 × 7 / 100 gives
        // 3,150,000.
        EXPECT_EQ(worker.fieldByName("DSW_BIME").asLargeInt(), roundedRatio(worker.fieldByName("DSW_MASH").asLargeInt(), 7, 100));
        EXPECT_EQ(worker.fieldByName("DSW_MAH").asLargeInt(),
                  worker.fieldByName("DSW_ROOZ").asLargeInt() * worker.fieldByName("DSW_DD").asLargeInt());
    }
    // Sixty distinct numbers for sixty workers means every row had its own.
    EXPECT_EQ(insuranceNumbers.size(), 60u);
}

// The tool writes each worker as it draws it, so that a list of millions takes the memory of one
// of ten; the files must be those of the same list drawn whole and written at once.
TEST(ListGenerator, WorkersWrittenAsTheyAreDrawnMakeTheFilesOfTheWholeListWrittenAtOnce) {
    // The cases span a large Layout1 list, Layout0 at rate 27, the insurer's columns in 1404, and
    // zero workers. Streaming and the one-shot writer must agree even when there are no rows.
    const SampleListOptions cases[] = {
        {.layout = ListLayout::Layout1, .workers = 300, .seed = 21},
        {.layout = ListLayout::Layout0, .workers = 45, .seed = 4, .rate = 27},
        {.columns = ListColumns::InsurerProgram, .workers = 80, .seed = 8, .year = 1404, .month = 2},
        {.workers = 0, .seed = 1},
    };
    for (const SampleListOptions& options : cases) {
        SCOPED_TRACE(options.workers);
        TempFolder streamed, whole;
        writeSampleList(streamed.folder(), options);
        // The reference path draws the whole list into memory, then hands header and workers to
        // writeListFiles in one call.
        const ListContents list = generateSampleList(options);
        ListFileShape shape;
        shape.layout = options.layout;
        shape.columns = options.columns;
        writeListFiles(whole.folder(), shape, list.header, list.workers);
        for (const char* file : {"DSKKAR00.DBF", "DSKWOR00.DBF"}) {
            const std::string bytes = fileBytes(streamed.file(file));
            // A dBASE file's fixed header alone is 32 bytes, so anything at or below that means
            // the writer produced no field layout or rows.
            ASSERT_GT(bytes.size(), 32u) << file;
            // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a mismatch does not dump both
            // binary files.
            EXPECT_TRUE(bytes == fileBytes(whole.file(file))) << file << " differs";
        }
    }
}

TEST(ListGenerator, TheToolWritesAListIntoAFolder) {
    struct Case {
        const char* layout;
        ListLayout opensAs;
        // Checking one such column confirms that the tool wrote today's columns and not just the
        // fixed layout.
        const char* newColumn;  // a column only this layout has, or nullptr
    };
    const Case cases[] = {
        {"0", ListLayout::Layout0, nullptr},
        {"template", ListLayout::Layout1, "DSW_INC"},
        {"insurer", ListLayout::Layout1, "DSW_BIME20"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The target folder has a Persian name containing a space, so the tool must accept
        // non-ASCII paths and the quoting in the command matters.
        const std::string target = folder.folder() + "نمونه ۱";
        const std::string command =
            std::string(TARNWELL_SAMPLE_TOOL) + " --layout " + c.layout + " --workers 7 --seed 5 '" + target + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.layout;
        // A slash is appended because the checker and openList are given folders in the same
        // trailing-separator form as folder.folder().
        EXPECT_EQ(checkTotalsIndependently(target + "/"), "consistent") << c.layout;
        ListDocument document;
        document.openList(target + "/", "DSKKAR00.DBF", "DSKWOR00.DBF");
        // The template and insurer outputs both open as Layout1: today's columns do not make a
        // separate layout.
        EXPECT_EQ(document.layout(), c.opensAs) << c.layout;
        EXPECT_EQ(document.workerTable()->recordCount(), 7);
        // Row 0 of the stored file must hold a non-empty value in the layout's own new column.
        if (c.newColumn != nullptr) EXPECT_NE(readStoredValue(target + "/DSKWOR00.DBF", 0, c.newColumn), "") << c.layout;
    }
    TempFolder folder;
    // A non-numeric worker count and an unknown layout must both make the tool exit non-zero.
    // stderr is discarded so the expected complaints do not clutter the test output.
    for (const char* wrong : {"--workers x", "--layout 2"})
        EXPECT_NE(std::system((std::string(TARNWELL_SAMPLE_TOOL) + " " + wrong + " " + folder.folder() + " 2>/dev/null").c_str()), 0)
            << wrong;
}

}  // namespace
}  // namespace editor::test
