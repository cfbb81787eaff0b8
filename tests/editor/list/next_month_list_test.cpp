// Next month's list from each sample and fixture list and from generated lists that hold every
// kind of worker the rules tell apart, beside the same list worked out independently by
// expect_next_month.py (python3-dbfread and its own reading of the bytes): columns, header bytes,
// every row and the header's totals. The source is never changed; a target that holds list files,
// a source without a header row or month, and an amount a column cannot hold are refused with
// nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "calendar/persian_date.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_check.h"
#include "editor/list/list_folder.h"
#include "editor/list/list_year.h"
#include "editor/list/next_month_list.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

namespace fs = std::filesystem;

class NextMonthTest : public ::testing::Test {
protected:
    // Two-digit years read as this century's.
    ScopedListToday today{calendar::persianDateOrDefault(1404, 9, 1)};
};

std::string storedDate(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// A generated list whose first workers are the cases the rules tell apart.
void writePlantedList(const std::string& folder, const SampleListOptions& options) {
    // Builds a generated list, then overwrites the first six workers with the planted cases. Every
    // caller must pass at least six workers; all of them pass 8, so rows 0 to 5 exist.
    ListContents list = generateSampleList(options);
    const int y = options.year;
    const int m = options.month;
    // Everyone else worked the whole month.
    for (FieldValues& w : list.workers) {
        // Layout 0 stores a blank end date as eight zeros, while the other layouts store it as an
        // empty string.
        w["DSW_EDATE"] = std::string(options.layout == ListLayout::Layout0 ? "00000000" : "");
        // workerMonthLength(m, y) gives the days of the list's own month, so each unplanted worker
        // counts as present for all of it.
        w["DSW_DD"] = std::int64_t{workerMonthLength(m, y)};
    }
    // Left in the month.
    list.workers[0]["DSW_EDATE"] = storedDate(y, m, 10);
    // Ten days worked, matching the end date on the 10th of the month.
    list.workers[0]["DSW_DD"] = std::int64_t{10};
    // Left before it (a list kept by hand can hold such a row).
    list.workers[1]["DSW_EDATE"] = storedDate(m == 1 ? y - 1 : y, m == 1 ? 12 : m - 1, 20);
    // Leaves after it: still on next month's list, the date blank there.
    list.workers[2]["DSW_EDATE"] = storedDate(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 5);
    // Started in the month: part of a month, with the allowance for those days.
    list.workers[3]["DSW_SDATE"] = storedDate(y, m, 12);
    // Fifteen days from the 12th, which makes this the single part-month worker the planted test
    // counts.
    list.workers[3]["DSW_DD"] = std::int64_t{15};
    // A non-insurable part above the insurable total.
    list.workers[4]["DSW_TOTL"] = std::get<std::int64_t>(list.workers[4]["DSW_MASH"]) + 200'000;
    // An end date that is no date keeps the worker.
    list.workers[5]["DSW_EDATE"] = std::string("14001399");
    // Recomputes each row's amounts from its days so the planted dates and days agree with the
    // money. For example, daily 3,000,000 plus 0 increment over 10 days gives a monthly
    // 30,000,000. The insurable total is that plus the benefits, and the grand total adds the
    // non-insurable part back.
    for (FieldValues& w : list.workers) {
        const std::int64_t days = std::get<std::int64_t>(w["DSW_DD"]);
        // Column sets without DSW_INC count the increment as zero.
        const std::int64_t inc = w.contains("DSW_INC") ? std::get<std::int64_t>(w["DSW_INC"]) : 0;
        const std::int64_t monthly = (std::get<std::int64_t>(w["DSW_ROOZ"]) + inc) * days;
        // Must be read before the next lines rewrite DSW_MASH, or worker 4's extra 200,000 would
        // be lost.
        const std::int64_t nonInsurable = std::get<std::int64_t>(w["DSW_TOTL"]) - std::get<std::int64_t>(w["DSW_MASH"]);
        w["DSW_MAH"] = monthly;
        w["DSW_MASH"] = monthly + std::get<std::int64_t>(w["DSW_MAZ"]);
        w["DSW_TOTL"] = std::get<std::int64_t>(w["DSW_MASH"]) + nonInsurable;
    }
    // Header totals are summed only after every row holds its final amounts.
    setHeaderTotals(list);
    fs::create_directories(folder);
    writeListFiles(folder, ListFileShape{.layout = options.layout, .columns = options.columns}, list.header,
                   list.workers);
}

// Copies only the .dbf files of a folder into a new one. Each copy gets owner write permission
// added, whatever the source's permissions are, so the code under test can write the copy.
void copyTables(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::string extension = entry.path().extension().string();
        // Lower-cases the extension so both ".DBF" and ".dbf" are copied.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".dbf") continue;
        // copy_file with default options fails if the target file already exists, so the target
        // folder is expected to be fresh.
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename());
        fs::permissions(fs::path(to) / entry.path().filename(), fs::perms::owner_write, fs::perm_options::add);
    }
}

// Sample lists live under samples/ in the source tree named by the build's TARNWELL_SOURCE_DIR
// definition.
std::string sampleFolder(const std::string& name) { return std::string(TARNWELL_SOURCE_DIR) + "/samples/" + name; }

// One source list for the independent comparison, with the stored month its next list must carry.
struct SourceCase {
    const char* what;
    std::function<void(const std::string&)> write;  // writes the source pair into the folder
    std::string headerName;
    std::string workerName;
    // The full year is handed to the independent reader so it can interpret a two-digit stored
    // year.
    int sourceFullYear;
    StoredListMonth expected;  // the new header's year and month as stored
    bool checkedClean;         // the source has no error the check finds, nor has the new list
};

// Each helper wraps a name or options into a writer that fills a given folder. The expected month
// keeps the source's year style. For example, Esfand 1404 stored as 4 becomes {5, 1}, and Esfand
// 1399 becomes {0, 1}.
std::vector<SourceCase> sourceCases() {
    // The lambda captures the name pointer by value; string literals live for the whole run.
    const auto sample = [](const char* name) { return [name](const std::string& to) { copyTables(sampleFolder(name), to); }; };
    const auto fixture = [](const char* name) {
        return [name](const std::string& to) { copyTables(fixtureFolder(name), to); };
    };
    const auto planted = [](SampleListOptions options) {
        return [options](const std::string& to) { writePlantedList(to, options); };
    };
    // The insurer program's fixture stores its file names in lower case.
    const std::string upper[2] = {"DSKKAR00.DBF", "DSKWOR00.DBF"};
    const std::string lower[2] = {"dskkar00.dbf", "dskwor00.dbf"};
    using enum ListColumns;
    return {
        {"sample layout 1", sample("layout1"), upper[0], upper[1], 1403, {1403, 8}, true},
        {"sample layout 0", sample("layout0"), upper[0], upper[1], 1403, {1403, 8}, true},
        {"sample of today", sample("today"), upper[0], upper[1], 1404, {4, 8}, true},
        {"the template's layout", fixture("list-1404-template-layout"), upper[0], upper[1], 1404, {4, 8}, true},
        {"another program's list", fixture("list-other-program"), upper[0], upper[1], 1404, {4, 8}, false},
        // Esfand of the leap year 1403 in the insurer program's wider layout with its extra columns.
        {"the insurer program's Esfand", fixture("list-1403-insurer-program-layout"), lower[0], lower[1], 1403, {4, 1},
         true},
        {"mid-year, every kind of worker", planted({.workers = 8, .seed = 7, .year = 1403, .month = 7}), upper[0],
         upper[1], 1403, {1403, 8}, true},
        {"layout 0, every kind of worker",
         planted({.layout = ListLayout::Layout0, .workers = 8, .seed = 8, .year = 1403, .month = 3}), upper[0],
         upper[1], 1403, {1403, 4}, true},
        {"Esfand to Farvardin, two digits",
         planted({.columns = Template1403, .workers = 8, .seed = 9, .year = 1404, .month = 12}), upper[0], upper[1],
         1404, {5, 1}, true},
        {"Esfand to Farvardin, four digits", planted({.workers = 8, .seed = 10, .year = 1403, .month = 12}), upper[0],
         upper[1], 1403, {1404, 1}, true},
        {"into Esfand of a leap year", planted({.columns = Template1403, .workers = 8, .seed = 11, .year = 1403, .month = 11}),
         upper[0], upper[1], 1403, {3, 12}, true},
        {"into Esfand of a common year",
         planted({.columns = InsurerProgram, .workers = 8, .seed = 12, .year = 1404, .month = 11}), upper[0], upper[1],
         1404, {4, 12}, true},
        {"1399 to 1400 in two digits",
         planted({.columns = Template1403, .workers = 8, .seed = 13, .year = 1399, .month = 12}), upper[0], upper[1],
         1399, {0, 1}, false},
    };
}

TEST_F(NextMonthTest, EveryListGivesTheListWorkedOutIndependently) {
    for (const SourceCase& c : sourceCases()) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        // Whatever month the source holds, its folder is "1403-07". The expected target is then a
        // sibling under the same root, named from the computed year and month.
        const std::string sourceFolder = root.folder() + "1403-07";
        c.write(sourceFolder);
        const ListFiles source{sourceFolder + "/" + c.headerName, sourceFolder + "/" + c.workerName};
        const std::string headerBefore = fileBytes(source.headerPath);
        // Bytes are captured before anything runs, so the source can be shown unchanged
        // afterwards.
        const std::string workersBefore = fileBytes(source.workerPath);

        // nextMonthPlace only computes the month and folder; writeNextMonthList then writes there.
        const NextMonthPlace place = nextMonthPlace(source);
        EXPECT_EQ(place.month, c.expected);
        EXPECT_EQ(place.folder, root.folder() + listMonthFolderName(place.fullYear, c.expected.month));
        const NextMonthList made = writeNextMonthList(source, place.folder);
        EXPECT_EQ(made.month, c.expected);
        EXPECT_EQ(made.files.headerPath, place.folder + "/" + c.headerName);
        EXPECT_EQ(made.files.workerPath, place.folder + "/" + c.workerName);

        // The independent script answers with a first line of counts, then the single word "same"
        // when columns, header bytes, rows and totals all agree.
        std::istringstream independent(expectNextMonthIndependently(source, c.sourceFullYear, made.files));
        std::string counts;
        std::getline(independent, counts);
        EXPECT_EQ(counts, "carried " + std::to_string(made.carried) + " left " + std::to_string(made.leftOut) +
                              " part " + std::to_string(made.partMonth));
        // Reads everything after the counts line; any reported difference makes this text differ
        // from "same".
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(independent), {}), "same");
        EXPECT_EQ(fileBytes(source.headerPath), headerBefore);
        EXPECT_EQ(fileBytes(source.workerPath), workersBefore);
        // Two cases, another program's list and the 1399 case, are skipped here because they are
        // not expected to pass the check clean.
        if (c.checkedClean) {
            // A worker file with a DSW_BDATE column is checked as layout 1, otherwise as layout 0.
            const ListLayout layout = storedColumns(source.workerPath).find("DSW_BDATE") != std::string::npos
                                          ? ListLayout::Layout1
                                          : ListLayout::Layout0;
            // Only findings of Error severity fail; warnings are allowed.
            for (const Finding& finding : checkList(made.files, layout))
                EXPECT_NE(finding.severity, Severity::Error) << finding.code << " row " << finding.row.value_or(0);
        }
    }
}

TEST_F(NextMonthTest, PlantedWorkersAreCarriedOrLeftOutAsTheirDatesSay) {
    TempFolder root;
    writePlantedList(root.folder() + "source", {.workers = 8, .seed = 7, .year = 1403, .month = 7});
    const ListFiles source{root.folder() + "source/DSKKAR00.DBF", root.folder() + "source/DSKWOR00.DBF"};
    const NextMonthList made = writeNextMonthList(source, root.folder() + "next");
    // The worker who left in the month and the one who left before it stay behind; the one who
    // started in it worked part of it.
    EXPECT_EQ(made.carried, 6);
    EXPECT_EQ(made.leftOut, 2);
    EXPECT_EQ(made.partMonth, 1);
    // A July-style mid-year source (month 7 of 1403) gives a note naming Aban 1403, the carried
    // and left counts, and the allowance for one worker. Farvardin must not appear.
    const std::string note = nextMonthNote(made);
    EXPECT_NE(note.find("آبان 1403"), std::string::npos) << note;
    EXPECT_NE(note.find("6 كارگر"), std::string::npos) << note;
    EXPECT_NE(note.find("2 كارگر"), std::string::npos) << note;
    EXPECT_NE(note.find("حق تاهل و مزاياي 1 كارگر"), std::string::npos) << note;
    EXPECT_EQ(note.find("فروردين"), std::string::npos) << note;

    // Esfand 1403 rolls into the next year, so this note must name Farvardin.
    writePlantedList(root.folder() + "esfand", {.workers = 8, .seed = 3, .year = 1403, .month = 12});
    const NextMonthList farvardin = writeNextMonthList(
        {root.folder() + "esfand/DSKKAR00.DBF", root.folder() + "esfand/DSKWOR00.DBF"}, root.folder() + "farvardin");
    EXPECT_NE(nextMonthNote(farvardin).find("فروردين"), std::string::npos);
}

TEST_F(NextMonthTest, RefusesWithNothingLeftBehind) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> prepare;  // the source in "source", perhaps a "target"
        std::string messageStart;
    };
    const auto goodSource = [](const TempFolder& root) {
        writePlantedList(root.folder() + "source", {.workers = 8, .seed = 5, .year = 1403, .month = 7});
    };
    // Builds a three-worker list with default options, applies the change, and writes it with the
    // default file shape, which gives upper-case names.
    const auto sourceWith = [](std::function<void(ListContents&)> change) {
        return [change](const TempFolder& root) {
            ListContents list = generateSampleList({.workers = 3, .seed = 4});
            change(list);
            fs::create_directories(root.folder() + "source");
            writeListFiles(root.folder() + "source", {}, list.header, list.workers);
        };
    };
    const Case cases[] = {
        {"a target holding a list",
         [&](const TempFolder& root) {
             goodSource(root);
             fs::create_directories(root.folder() + "target");
             // A complete one-worker list in the target must make the run refuse.
             writeSampleList(root.folder() + "target", {.workers = 1});
         },
         std::string(kFolderHoldsList)},
        {"a target holding a header file alone",
         [&](const TempFolder& root) {
             goodSource(root);
             fs::create_directories(root.folder() + "target");
             // A single lower-case header file, even one holding one stray byte, already counts as
             // a list.
             std::ofstream(root.folder() + "target/dskkar00.dbf") << "x";
         },
         std::string(kFolderHoldsList)},
        {"the empty template",
         [](const TempFolder& root) { copyTables(fixtureFolder("list-empty-template"), root.folder() + "source"); },
         "سرليست هيچ رديفي ندارد"},
        {"a month of 13", sourceWith([](ListContents& l) { l.header["DSK_MM"] = std::int64_t{13}; }), "ماه ليست 13 است"},
        {"no year", sourceWith([](ListContents& l) { l.header.erase("DSK_YY"); }), std::string(kSourceYearBlank)},
        {"a monthly wage its column cannot hold",
         sourceWith([](ListContents& l) { l.workers[2]["DSW_ROOZ"] = std::int64_t{99'999'999'999}; }),
         // Thirty days of Aban at that wage.
         std::to_string(99'999'999'999LL * 30) + " در «دستمزد ماهانه» جا نمي شود"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        c.prepare(root);
        const std::string sourceFolder = root.folder() + "source/";
        // The source's file names are taken in whichever case the prepared folder holds.
        const bool lower = fs::exists(sourceFolder + "dskkar00.dbf");
        const ListFiles source{sourceFolder + (lower ? "dskkar00.dbf" : "DSKKAR00.DBF"),
                               sourceFolder + (lower ? "dskwor00.dbf" : "DSKWOR00.DBF")};
        const std::string headerBefore = fileBytes(source.headerPath);
        // Whether the target existed and how many entries it held are recorded, so a refusal can
        // be shown to create, add and remove nothing.
        const bool targetExisted = fs::exists(root.folder() + "target");
        const std::size_t targetFiles =
            targetExisted ? static_cast<std::size_t>(std::distance(fs::directory_iterator(root.folder() + "target"),
                                                                   fs::directory_iterator()))
                          : 0;
        try {
            writeNextMonthList(source, root.folder() + "target");
            // ADD_FAILURE records the miss but lets the checks below still run.
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            // rfind at position 0 returning 0 means the message starts with the expected text;
            // details after it may vary.
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << e.what();
        }
        // A target that did not exist must not be created by a refused run.
        EXPECT_EQ(fs::exists(root.folder() + "target"), targetExisted);
        if (targetExisted)
            EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(root.folder() + "target"),
                                                             fs::directory_iterator())),
                      targetFiles);
        // A refusal must leave the source header byte for byte as it was.
        EXPECT_EQ(fileBytes(source.headerPath), headerBefore);
    }
}

}  // namespace
}  // namespace editor::test
