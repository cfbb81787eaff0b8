// A list started from nothing: the pair has the columns and header bytes of the insurer's empty
// template (as python3-dbfread reads both), its header row the workshop's details with no worker;
// filled through the list document and opened again it passes the list check; folders that hold
// list files and details the columns cannot take are refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "calendar/persian_date.h"
#include "codecs/iran_system.h"
#include "editor/list/list_check.h"
#include "editor/list/list_folder.h"
#include "editor/list/list_opening.h"
#include "editor/list/list_year.h"
#include "editor/list/new_list.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

namespace fs = std::filesystem;

// The clock is set to 1404, so stored two-digit years read as 14xx, up to 1405.
class NewListTest : public ::testing::Test {
protected:
    // Two-digit years read as this century's.
    ScopedListToday today{calendar::persianDateOrDefault(1404, 7, 20)};
};

// Each detail fits its column; the cases below change one of them to test a refusal.
WorkshopDetails workshop() {
    WorkshopDetails details;
    details.workshopId = "1234567890";
    details.year = 1404;
    details.month = 8;
    details.name = "كارگاه نمونه";
    details.employer = "مريم احمدي";
    details.address = "تهران خيابان آزادي";
    return details;
}

TEST_F(NewListTest, HasTheTemplatesColumnsAndTheWorkshopsHeaderRow) {
    TempFolder root;
    // Neither folder exists yet, and the path holds a Persian name; createNewList makes both
    // levels.
    const std::string folder = root.folder() + "كارگاه/1404-08";  // made, with the folder above it
    const ListFiles files = createNewList(folder, workshop());
    EXPECT_EQ(files.headerPath, folder + "/DSKKAR00.DBF");
    EXPECT_EQ(files.workerPath, folder + "/DSKWOR00.DBF");
    const std::string templateFolder = fixtureFolder("list-empty-template");
    // The empty-template fixture written by make_list_fixtures is the reference for columns,
    // widths and the version and language bytes.
    EXPECT_EQ(storedColumns(files.headerPath), storedColumns(templateFolder + "dskkar00.dbf"));
    EXPECT_EQ(storedColumns(files.workerPath), storedColumns(templateFolder + "dskwor00.dbf"));
    EXPECT_NE(storedColumns(files.headerPath).find("version 03 language 7e"), std::string::npos);

    struct Stored {
        const char* field;
        std::string value;
    };
    // Values as dbfread reads them back: text comes as Iran System bytes read one character a
    // byte, and the year as its two stored digits.
    const Stored expected[] = {
        {"DSK_ID", "1234567890"},
        {"DSK_YY", "4"},  // the template's two digits
        {"DSK_MM", "8"},
        {"DSK_LISTNO", "01"},
        {"DSK_NAME", codecs::unicodeToIranSystem("كارگاه نمونه")},
        {"DSK_FARM", codecs::unicodeToIranSystem("مريم احمدي")},
        {"DSK_ADRS", codecs::unicodeToIranSystem("تهران خيابان آزادي")},
        {"DSK_NUM", "0"},
        {"DSK_RATE", "30"},
    };
    for (const Stored& s : expected) EXPECT_EQ(readStoredValue(files.headerPath, 0, s.field), s.value) << s.field;
    // One header row whose count and totals are those of no worker.
    EXPECT_EQ(checkTotalsIndependently(folder + "/"), "consistent");
}

// The first document lives inside a block, so its tables are closed and gone before the pair is
// opened again through the header file.
TEST_F(NewListTest, FilledAndOpenedAgainPassesTheCheck) {
    TempFolder root;
    const ListFiles files = createNewList(root.folder() + "new", workshop());
    {
        ListDocument document;
        openListFile(document, files.workerPath);
        ASSERT_EQ(document.layout(), ListLayout::Layout1);
        dataset::DataSet& worker = *document.workerTable();
        // Posting the row is expected to raise the header's DSK_NUM to 1, which the reopened
        // document then reads.
        worker.insert();
        typeRequiredFields(worker);
        worker.fieldByName("DSW_DD").setAsInteger(30);
        worker.fieldByName("DSW_ROOZ").setAsLargeInt(4'000'000);
        worker.post();
        document.closeListTables();
    }
    ListDocument reopened;
    openListFile(reopened, files.headerPath);
    EXPECT_EQ(reopened.workerTable()->recordCount(), 1);
    EXPECT_EQ(reopened.headerTable()->fieldByName("DSK_NUM").asInteger(), 1);
    // The new row carries the workshop number, year and month of the header row.
    EXPECT_EQ(readStoredValue(files.workerPath, 0, "DSW_ID"), "1234567890");
    EXPECT_EQ(readStoredValue(files.workerPath, 0, "DSW_YY"), "4");
    EXPECT_EQ(readStoredValue(files.workerPath, 0, "DSW_MM"), "8");
    EXPECT_EQ(checkTotalsIndependently(root.folder() + "new/"), "consistent");
    // Warnings may remain; only findings of Error severity fail the test.
    for (const Finding& finding : checkList(files, ListLayout::Layout1))
        EXPECT_NE(finding.severity, Severity::Error) << finding.code << " " << finding.message;
}

// The year as the template's two digits keep it, or refused when those digits would read back as
// another year.
TEST_F(NewListTest, YearsAreStoredInTwoDigitsThatReadBackAsTheYear) {
    struct Case {
        int given;
        std::optional<std::int64_t> stored;
    };
    // In 1404, 5 reads as 1405 and 6 as 1306.
    const Case cases[] = {{1404, 4}, {1399, 99}, {1306, 6}, {4, 4}, {0, 0}, {1500, std::nullopt},
                          {1305, std::nullopt}, {-1, std::nullopt}, {14040, std::nullopt}};
    // With today in 1404, 1306 stores 6 because 6 reads back as 1306, but 1305 stores 5, which
    // reads as 1405, and is refused. 1500 (0, read as 1400) and 14040 (40, read as 1340) are
    // refused the same way; 4 and 0 are taken as already two digits.
    for (const Case& c : cases) {
        WorkshopDetails details = workshop();
        details.year = c.given;
        if (c.stored) {
            EXPECT_EQ(std::get<std::int64_t>(newListHeader(details).at("DSK_YY")), *c.stored) << c.given;
        } else {
            EXPECT_THROW(newListHeader(details), WorkshopDetailsRefused) << c.given;
        }
    }
}

// Each case gets its own TempFolder; a case without a prepare or change step leaves the folder or
// the details as they are.
TEST_F(NewListTest, RefusesFoldersHoldingListsAndDetailsTheColumnsCannotTake) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> prepare;  // what the folder "target" holds first
        std::function<void(WorkshopDetails&)> change;
        std::string messageStart;
    };
    // Makes "target" holding a single one-byte file of the given name; the cases show that a
    // lower-case name or another header number still counts as a list file.
    const auto listFile = [](const char* name) {
        return [name](const TempFolder& root) {
            fs::create_directories(root.folder() + "target");
            std::ofstream(root.folder() + "target/" + name) << "x";
        };
    };
    const Case cases[] = {
        {"a pair",
         [](const TempFolder& root) {
             fs::create_directories(root.folder() + "target");
             writeSampleList(root.folder() + "target", {.workers = 2});
         },
         nullptr,
         std::string(kFolderHoldsList)},
        {"a worker file in lower case", listFile("dskwor00.dbf"), nullptr, std::string(kFolderHoldsList)},
        {"a header file of another name", listFile("DSKKAR01.DBF"), nullptr, std::string(kFolderHoldsList)},
        {"a file, not a folder", [](const TempFolder& root) { std::ofstream(root.folder() + "target") << "x"; },
         nullptr, std::string(kNotAFolder)},
        {"no workshop number", nullptr, [](WorkshopDetails& d) { d.workshopId = "  "; },
         std::string(kWorkshopIdMissing)},
        {"month 13", nullptr, [](WorkshopDetails& d) { d.month = 13; }, "ماه ليست 13 است"},
        {"a workshop number of eleven digits", nullptr, [](WorkshopDetails& d) { d.workshopId = "12345678901"; },
         textDoesNotFit("شماره كارگاه", 10)},
        {"a name longer than its column", nullptr,
         [](WorkshopDetails& d) { d.name = "شركت توليدي و بازرگاني نمونه پارسيان ايرانيان"; },
         textDoesNotFit("نام كارگاه", 30)},
    };
    for (const Case& c : cases) {
        TempFolder root;
        if (c.prepare) c.prepare(root);
        // Whether "target" exists, and the bytes of every file in it, are taken before the call so
        // the checks after it can prove that nothing was made or changed.
        const bool existed = fs::exists(root.folder() + "target");
        std::vector<std::pair<std::string, std::string>> before;
        if (fs::is_directory(root.folder() + "target"))
            for (const auto& entry : fs::directory_iterator(root.folder() + "target"))
                before.emplace_back(entry.path().string(), fileBytes(entry.path().string()));
        WorkshopDetails details = workshop();
        if (c.change) c.change(details);
        try {
            createNewList(root.folder() + "target", details);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const std::runtime_error& e) {
            // rfind(prefix, 0) == 0 holds only when the message starts with the expected text, so
            // a message may carry more detail after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << c.what << ": " << e.what();
        }
        // Nothing written, nothing made.
        EXPECT_EQ(fs::exists(root.folder() + "target"), existed) << c.what;
        for (const auto& [path, bytes] : before) EXPECT_EQ(fileBytes(path), bytes) << c.what << " " << path;
        // An unchanged count of entries shows that no new file was left behind next to the
        // unchanged ones.
        if (fs::is_directory(root.folder() + "target"))
            EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(root.folder() + "target"),
                                                             fs::directory_iterator())),
                      before.size())
                << c.what;
    }
}

}  // namespace
}  // namespace editor::test
