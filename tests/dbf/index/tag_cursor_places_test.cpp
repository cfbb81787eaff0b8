// Places in index order on trees of several levels (.mdx and .ndx, ascending and descending,
// with and without a range): the count, each entry's place and the jump to a place agree with
// a walk of the index, before and after the table changes under the same cursor object.
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

using namespace test;

struct PlacesCase {
    const char* label;
    bool ndx;
    bool descending;
    // A range on the NAME order: a partial low and high key ("" for none).
    const char* low;
    const char* high;
};

const PlacesCase kCases[] = {
    {"mdx", false, false, "", ""},
    {"mdx range", false, false, "Ka", "Smith"},
    {"mdx descending range", false, true, "Z", "Mo"},
    {"ndx", true, false, "", ""},
    {"ndx range", true, false, "B", "R"},
};

// The walk's record numbers against the cursor's count, the place read at every step, and the
// jump to a set of places (past either end too).
void checkPlaces(TagCursor& cursor)
{
    const std::vector<std::uint32_t> walked = walk(cursor);
    ASSERT_FALSE(walked.empty());
    const auto count = static_cast<std::int64_t>(walked.size());
    EXPECT_EQ(cursor.count(), count);
    cursor.first();
    EXPECT_EQ(cursor.sequentialNumber(), 0);
    for (std::int64_t place = 1; cursor.next(); ++place) {
        ASSERT_EQ(cursor.sequentialNumber(), place);
        ASSERT_EQ(cursor.recNo(), walked[static_cast<std::size_t>(place - 1)]);
    }
    EXPECT_EQ(cursor.sequentialNumber(), count + 1);
    for (const std::int64_t place : {std::int64_t{1}, count / 3, count / 2 + 1, count - 1, count}) {
        if (place < 1) continue;
        cursor.setSequentialNumber(place);
        ASSERT_TRUE(cursor.onEntry()) << place;
        EXPECT_EQ(cursor.recNo(), walked[static_cast<std::size_t>(place - 1)]) << place;
        EXPECT_EQ(cursor.sequentialNumber(), place);
        // Stepping on from a jump follows the walk.
        if (place < count) {
            ASSERT_TRUE(cursor.next());
            EXPECT_EQ(cursor.recNo(), walked[static_cast<std::size_t>(place)]);
            ASSERT_TRUE(cursor.prior());
            EXPECT_EQ(cursor.recNo(), walked[static_cast<std::size_t>(place - 1)]);
        }
    }
    cursor.setSequentialNumber(count + 1);
    EXPECT_TRUE(cursor.afterLast());
    cursor.setSequentialNumber(0);
    EXPECT_TRUE(cursor.beforeFirst());
}

TEST(TagCursorPlaces, AgreeWithAWalkOfTheIndexThroughChanges)
{
    installIndexFiles();
    for (const PlacesCase& c : kCases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = dir.file("people.dbf");
        createTable(path, c.ndx ? xBaseIII : xBaseIV, kPeople);
        // Exclusive: only this program's writes change the index, so the cursor keeps what it
        // learned between them (the sharing tests of the table object cover other writers).
        std::unique_ptr<DbfFile> table = openTable(path, pfExclusiveOpen);
        std::mt19937 random(7);
        // Enough rows for three levels of .ndx pages and two of .mdx blocks, with names that
        // repeat across many leaves.
        for (int i = 0; i < 800; ++i) appendPerson(*table, randomPerson(random));
        TaggedIndexFile* file = nullptr;
        IndexTag* tag = nullptr;
        if (c.ndx) {
            NdxFile& ndx = createNdxIndex(*table, dir.file("names.ndx"), "NAME");
            file = &ndx;
            tag = &ndx.tag();
        } else {
            TagOptions options;
            options.descending = c.descending;
            file = &addProductionTag(*table, {"NAMES", "NAME", options});
            tag = file->findTag("NAMES");
        }
        TagCursor cursor(*file, *tag);
        if (*c.low != '\0') cursor.setRange(c.low, c.high);
        checkPlaces(cursor);

        // The same cursor object after the table changed: rows appended, keys moved by edits
        // (some to the other end of the order), and a place taken before the change read after.
        cursor.setSequentialNumber(cursor.count() / 2);
        const std::uint32_t standing = cursor.recNo();
        for (int i = 0; i < 150; ++i) appendPerson(*table, randomPerson(random));
        for (int recNo = 1; recNo <= 800; recNo += 9) rewritePerson(*table, recNo, randomPerson(random));
        const std::vector<std::uint32_t> after = walk(cursor);
        EXPECT_EQ(cursor.count(), static_cast<std::int64_t>(after.size()));
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->readRecord(static_cast<int>(standing), image.data());
        if (cursor.gotoRecord(standing, image.data())) {
            const auto at = std::find(after.begin(), after.end(), standing);
            ASSERT_NE(at, after.end());
            EXPECT_EQ(cursor.sequentialNumber(), at - after.begin() + 1);
        }
        checkPlaces(cursor);
    }
}

}  // namespace
}  // namespace dbf::index
