// Tables written by other programs, opened through the table object as the layout probe opens
// them (no declared fields): their fields, counts and values, and an edit of a real list file
// that changes exactly the field assigned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "table_fixture.h"

namespace dataset_test {
namespace {

using namespace dataset;

std::filesystem::path fixtures() {
    const char* root = std::getenv("TARNWELL_FIXTURES");
    return root != nullptr ? std::filesystem::path(root) : std::filesystem::path(TARNWELL_SOURCE_DIR) / "tests/fixtures";
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A copy of a fixture in a folder of its own, opened read-only unless asked otherwise.
std::unique_ptr<DbfTable> openCopy(const TempFolder& folder, const std::string& fixture, bool readOnly = true) {
    const std::filesystem::path source = fixtures() / fixture;
    const std::filesystem::path target = folder.path() / source.filename();
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto table = std::make_unique<DbfTable>("tmpDBF");
    table->setTableName(target.string());
    table->setReadOnly(readOnly);
    table->open();
    return table;
}

TEST(DbfTableFixtures, TablesOfOtherProgramsOpenWithTheirFieldsAndCounts) {
    struct Case {
        const char* file;
        int fields;
        int records;
        int visible;
        int level;
        const char* field;
        const char* firstValue;
    };
    const Case cases[] = {
        {"dbf-corpus/harbour/test.dbf", 11, 500, 500, 3, "FIRST", "Homer"},
        {"dbf-corpus/dbffile/PYACFL.DBF", 0, 45, 15, 3, nullptr, nullptr},
        {"dbf-corpus/dbfread/people.dbf", 2, 3, 2, 3, "NAME", "Alice"},
        {"list-other-program/DSKWOR00.DBF", 29, 3, 3, 5, "DSW_YY", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        auto table = openCopy(folder, c.file);
        if (c.fields > 0) EXPECT_EQ(table->fieldCount(), c.fields);
        EXPECT_EQ(table->recordCount(), c.records);
        EXPECT_EQ(table->exactRecordCount(), c.visible);
        EXPECT_EQ(table->tableLevel(), c.level);
        if (c.field != nullptr && c.firstValue != nullptr) EXPECT_EQ(table->fieldByName(c.field).asString(), c.firstValue);
        int walked = 0;
        for (table->first(); !table->eof(); table->next()) ++walked;
        EXPECT_EQ(walked, c.visible);
        table->setShowDeleted(true);
        EXPECT_EQ(table->exactRecordCount(), c.records);
    }
}

TEST(DbfTableFixtures, HarbourTableValuesOfTheFirstRow) {
    TempFolder folder;
    auto table = openCopy(folder, "dbf-corpus/harbour/test.dbf");
    EXPECT_EQ(table->fieldByName("LAST").asString(), "Simpson");
    EXPECT_EQ(table->fieldByName("HIREDATE").asString(), "1992-09-18");
    EXPECT_EQ(table->fieldByName("HIREDATE").dataType(), ftDate);
    EXPECT_TRUE(table->fieldByName("MARRIED").asBoolean());
    EXPECT_EQ(table->fieldByName("AGE").asInteger(), 6);
    EXPECT_EQ(table->fieldByName("SALARY").asInteger(), 5900);
    EXPECT_EQ(table->fieldByName("NOTES").asString(), "This is a test for record 1");
    EXPECT_FALSE(table->canModify());
}

TEST(DbfTableFixtures, LevelSevenTableWithAutoIncrementAndLongNames) {
    TempFolder folder;
    auto table = openCopy(folder, "dbf-corpus/infused_dbf/dbase_8c.dbf");
    EXPECT_EQ(table->tableLevel(), 7);
    EXPECT_EQ(table->recordCount(), 10);
    EXPECT_EQ(table->languageStr(), "DB437US0");
    // Its language byte is 0, so the process default for such files decides the code page in
    // use, whatever the name says: on this platform that is 0 (the ANSI code page).
    EXPECT_EQ(table->codePage(), 0);
    Field* length = table->findField("Length CM");
    ASSERT_NE(length, nullptr);
    bool sawAutoInc = false;
    for (int i = 0; i < table->fieldCount(); ++i) {
        if (table->field(i).dataType() == ftAutoInc) {
            sawAutoInc = true;
            EXPECT_TRUE(table->field(i).readOnly());
        }
    }
    EXPECT_TRUE(sawAutoInc);
}

// The editor's kind of edit on a list written by another program: one field of one row
// changes in the file, and nothing else of the records does.
TEST(DbfTableFixtures, EditOfARealListChangesOnlyTheAssignedField) {
    TempFolder folder;
    auto table = openCopy(folder, "list-other-program/DSKWOR00.DBF", false);
    const std::filesystem::path path = folder.path() / "DSKWOR00.DBF";
    const auto before = readDbfRecords(path);
    const std::string bytesBefore = fileBytes(path);
    ASSERT_EQ(before.size(), 3u);
    table->next();
    table->edit();
    table->fieldByName("DSW_DD").setAsInteger(17);
    table->post();
    table->close();
    const auto after = readDbfRecords(path);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before[1].size(); ++i) differing += before[1][i] != after[1][i] ? 1 : 0;
    EXPECT_GE(differing, 1u);
    EXPECT_LE(differing, 2u);  // the digits of the day count, nothing else
    EXPECT_EQ(fileBytes(path).size(), bytesBefore.size());
    EXPECT_EQ(fileBytes(path).back(), '\x1A');
}

}  // namespace
}  // namespace dataset_test
