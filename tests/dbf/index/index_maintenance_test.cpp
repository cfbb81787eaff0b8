// Key maintenance that other indexes depend on: unique keys refused on append and rewrite with
// everything undone (inside one .mdx file and across an .mdx and an .ndx file), searches and
// ranges on the cursor, regeneration, and switching to and from exclusive use.
#include "dbf/index/index_errors.h"
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

using namespace test;

// Table layout for these tests: a 10-byte name, a 6-digit code and a date.
const std::vector<FieldSpec> kCoded = {{"NAME", 'C', 10}, {"CODE", 'N', 6}, {"BORN", 'D', 8}};

struct Coded {
    std::string name;
    std::int64_t code;
};

class IndexMaintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        installIndexFiles();
        name = dir.file("coded.dbf");
        createTable(name, xBaseIV, kCoded);
        table = openTable(name, pfReadWriteOpen);
        // Records 1 to 4 are Karimi 30, Ahmadi 10, Zand 50 and Ahmadi 20, all with the same date.
        for (const Coded& row : std::vector<Coded>{{"Karimi", 30}, {"Ahmadi", 10}, {"Zand", 50}, {"Ahmadi", 20}})
            appendValues(*table, {row.name, row.code, CalendarDate{2001, 2, 3}});
    }

    MdxFile& mdx() { return *dynamic_cast<MdxFile*>(table->mdxFile()); }

    // Lists record numbers in the tag's key order. An .ndx file holds one tag, so its first is
    // taken and the tag name is ignored; an .mdx tag is looked up by name.
    std::vector<std::uint32_t> order(TaggedIndexFile& file, const std::string& tag)
    {
        TagCursor cursor(file, *(dynamic_cast<NdxFile*>(&file) ? file.tags().front() : file.findTag(tag)));
        return walk(cursor);
    }

    // Rewrites the record through its lock, as the dataset posts an edit.
    void rewriteValues(int recNo, const std::vector<FieldValue>& values)
    {
        // Starting from the stored image keeps fields beyond the given values, and lockRecord
        // receives the image before any field changes.
        std::string image = recordBytes(recNo);
        table->lockRecord(recNo, image.data(), true);
        for (std::size_t i = 0; i < values.size(); ++i) writeFieldValue(*table, static_cast<int>(i), values[i], image.data());
        // The tests expect a key violation to surface from this sequence with the stored record
        // left unchanged.
        table->unlockRecord(recNo, image.data());
    }

    std::vector<std::string> tableIndexNames() const
    {
        std::vector<std::string> names;
        for (const IndexName& n : table->indexNames()) names.push_back(n.name);
        return names;
    }

    std::string recordBytes(int recNo)
    {
        // The buffer is sized to the table's record length before readRecord fills it.
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->readRecord(recNo, image.data());
        return image;
    }

    TempDir dir;
    std::string name;
    std::unique_ptr<DbfFile> table;
};

TEST_F(IndexMaintenance, UniqueTagRefusesADuplicateAndTheTagBeforeItIsPutBack)
{
    addProductionTag(*table, {"NAMES", "NAME", {}});
    TagOptions unique;
    unique.unique = true;
    addProductionTag(*table, {"CODES", "CODE", unique});
    // Names give Ahmadi 2, Ahmadi 4, Karimi 1, Zand 3; codes 10, 20, 30, 50 give the same order.
    const auto names = order(mdx(), "NAMES");
    const auto codes = order(mdx(), "CODES");
    ASSERT_EQ(names, (std::vector<std::uint32_t>{2, 4, 1, 3}));
    ASSERT_EQ(codes, (std::vector<std::uint32_t>{2, 4, 1, 3}));

    // Code 20 belongs to record 4. NAMES is added before CODES, so the tag that took Babak must be
    // put back; record count and both orders must read as before.
    EXPECT_THROW(appendValues(*table, {std::string("Babak"), std::int64_t{20}}), DbfKeyViolationError);
    EXPECT_EQ(table->recordCount(), 4);
    EXPECT_EQ(order(mdx(), "NAMES"), names);
    EXPECT_EQ(order(mdx(), "CODES"), codes);

    const std::string before = recordBytes(3);
    // Record 3 taking code 10, record 2's, is refused; its bytes and both orders must be
    // unchanged.
    EXPECT_THROW(rewriteValues(3, {std::string("Babak"), std::int64_t{10}}), DbfKeyViolationError);
    EXPECT_EQ(recordBytes(3), before);
    EXPECT_EQ(order(mdx(), "NAMES"), names);
    EXPECT_EQ(order(mdx(), "CODES"), codes);

    // A record keeps its own key, and a free key is taken.
    rewriteValues(3, {std::string("Babak"), std::int64_t{50}});
    // Record 3 keeps its own code 50, so only NAMES moves: Babak sorts between the Ahmadis and
    // Karimi.
    EXPECT_EQ(order(mdx(), "NAMES"), (std::vector<std::uint32_t>{2, 4, 3, 1}));
    // Code 60 is free; the append becomes record 5 and goes last in CODES.
    EXPECT_EQ(appendValues(*table, {std::string("Babak"), std::int64_t{60}}), 5);
    EXPECT_EQ(order(mdx(), "CODES"), (std::vector<std::uint32_t>{2, 4, 1, 3, 5}));
}

TEST_F(IndexMaintenance, AnNdxThatRefusesAKeyUndoesTheProductionIndexBeforeIt)
{
    addProductionTag(*table, {"NAMES", "NAME", {}});
    NdxFile& codes = createNdxIndex(*table, dir.file("codes.ndx"), "CODE", true);
    const auto names = order(mdx(), "NAMES");
    const auto codeOrder = order(codes, "");

    // Code 30 belongs to record 1 and the .ndx is unique, so the append is refused and NAMES,
    // which would hold Aaron, must read as before.
    EXPECT_THROW(appendValues(*table, {std::string("Aaron"), std::int64_t{30}}), DbfKeyViolationError);
    EXPECT_EQ(order(mdx(), "NAMES"), names);
    EXPECT_EQ(order(codes, ""), codeOrder);

    const std::string before = recordBytes(1);
    // Record 1 taking code 50, record 3's, is refused the same way on rewrite.
    EXPECT_THROW(rewriteValues(1, {std::string("Aaron"), std::int64_t{50}}), DbfKeyViolationError);
    EXPECT_EQ(recordBytes(1), before);
    EXPECT_EQ(order(mdx(), "NAMES"), names);
    EXPECT_EQ(order(codes, ""), codeOrder);
}

TEST_F(IndexMaintenance, CursorSearchesAndRanges)
{
    // Records 5 to 8 are Smith 40, Smithson 45, Sm 5 and Tabrizi 60.
    for (const Coded& row : std::vector<Coded>{{"Smith", 40}, {"Smithson", 45}, {"Sm", 5}, {"Tabrizi", 60}})
        appendValues(*table, {row.name, row.code, CalendarDate{1999, 12, 31}});
    // NAME order: Ahmadi 2, Ahmadi 4, Karimi 1, Sm 7, Smith 5, Smithson 6, Tabrizi 8, Zand 3.
    addProductionTag(*table, {"NAMES", "NAME", {}});
    TagOptions descending;
    descending.descending = true;
    addProductionTag(*table, {"CODESDOWN", "CODE", descending});
    IndexTag& names = *mdx().findTag("NAMES");
    TagCursor cursor(mdx(), names);

    struct SearchCase {
        std::string key;
        bool wholeKey;  // padded to the key length, else a partial key
        SearchType type;
        bool found;
        std::uint32_t recNo;  // where the cursor stands afterwards (0: after the last)
    };
    // A partial key matches any key beginning with it, so 'Smi' stops at Smith (5), while padded
    // 'Sm' (7) sorts first among the S keys. stGreater with partial 'Sm' skips 7, 5 and 6 to
    // Tabrizi.
    const SearchCase cases[] = {
        {"Ahmadi", false, SearchType::stEqual, true, 2},
        {"Smith", true, SearchType::stEqual, true, 5},
        {"Smi", false, SearchType::stEqual, true, 5},
        {"Sn", false, SearchType::stEqual, false, 5},  // not found: the cursor stays
        {"Sn", false, SearchType::stGreaterEqual, true, 8},
        {"Smith", true, SearchType::stGreater, true, 6},
        {"Sm", false, SearchType::stGreater, true, 8},  // past every key beginning with "Sm"
        {"Zz", false, SearchType::stGreaterEqual, false, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.key);
        // A whole key is built through the tag, which pads it to the key length.
        const std::string key = c.wholeKey ? names.keyFromValue(Value::character(c.key)) : c.key;
        EXPECT_EQ(cursor.search(key, c.type), c.found);
        if (c.recNo == 0) EXPECT_TRUE(cursor.afterLast());
        else EXPECT_EQ(cursor.recNo(), c.recNo);
    }

    // The range bounds later walks, counts and searches; Ahmadi lies before it, so that search
    // fails.
    cursor.setRange("Karimi", "Smith");
    EXPECT_EQ(walk(cursor), (std::vector<std::uint32_t>{1, 7, 5, 6}));  // "Smith" as a bound is partial
    EXPECT_EQ(walkBackwards(cursor), (std::vector<std::uint32_t>{1, 7, 5, 6}));
    EXPECT_EQ(cursor.count(), 4);
    EXPECT_FALSE(cursor.search("Ahmadi", SearchType::stEqual));
    // Padded bounds at both ends make an exact range that leaves out Smithson.
    cursor.setRange(names.keyFromValue(Value::character("Smith")), names.keyFromValue(Value::character("Smith")));
    EXPECT_EQ(walk(cursor), (std::vector<std::uint32_t>{5}));
    cursor.cancelRange();
    EXPECT_EQ(cursor.count(), 8);

    // Numeric keys, descending: the greatest first; a search meets the first key at or below.
    IndexTag& codes = *mdx().findTag("CODESDOWN");
    TagCursor down(mdx(), codes);
    // Codes descend 60 (8), 50 (3), 45 (6), 40 (5), 30 (1), 20 (4), 10 (2), 5 (7). The search for
    // 44 lands on 40, record 5, and the range from 45 down to 20 spans records 6, 5, 1, 4.
    EXPECT_EQ(walk(down), (std::vector<std::uint32_t>{8, 3, 6, 5, 1, 4, 2, 7}));
    EXPECT_TRUE(down.search(codes.keyFromValue(Value::numeric(44)), SearchType::stGreaterEqual));
    EXPECT_EQ(down.recNo(), 5u);
    down.setRange(codes.keyFromValue(Value::numeric(45)), codes.keyFromValue(Value::numeric(20)));
    EXPECT_EQ(walk(down), (std::vector<std::uint32_t>{6, 5, 1, 4}));

    // Going to a record by its image, and places in the order.
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(6, image.data());
    // gotoRecord gets the record's image as well as its number. Record 6 is sixth in NAME order 2,
    // 4, 1, 7, 5, 6, and second place holds record 4.
    EXPECT_TRUE(cursor.gotoRecord(6, image.data()));
    EXPECT_EQ(cursor.sequentialNumber(), 6);
    cursor.setSequentialNumber(2);
    EXPECT_EQ(cursor.recNo(), 4u);
}

TEST_F(IndexMaintenance, RegenerationRepairsAnIndexThatMissedWrites)
{
    addProductionTag(*table, {"NAMES", "NAME", {}});
    NdxFile& codes = createNdxIndex(*table, dir.file("codes.ndx"), "CODE");
    // Another program rewrote record 3 without its indexes.
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(3, image.data());
    writeFieldValue(*table, 0, std::string("Aaron"), image.data());
    writeFieldValue(*table, 1, std::int64_t{1}, image.data());
    // writeRecord stores the image without touching the indexes, so NAMES still places record 3
    // where Zand was.
    table->writeRecord(3, image.data());
    EXPECT_EQ(order(mdx(), "NAMES"), (std::vector<std::uint32_t>{2, 4, 1, 3}));

    // Regeneration rebuilds both the production tag and the .ndx from the records: Aaron with code
    // 1 now comes first in both.
    table->regenerateIndexes();
    EXPECT_EQ(order(mdx(), "NAMES"), (std::vector<std::uint32_t>{3, 2, 4, 1}));
    EXPECT_EQ(order(codes, ""), (std::vector<std::uint32_t>{3, 2, 4, 1}));
}

TEST_F(IndexMaintenance, IndexFilesSwitchToAndFromExclusiveUseWithTheTable)
{
    addProductionTag(*table, {"NAMES", "NAME", {}});
    NdxFile& codes = createNdxIndex(*table, dir.file("codes.ndx"), "CODE");
    // tryExclusive takes the .mdx and the open .ndx into exclusive mode and endExclusive returns
    // both to read-write; appends in either mode must reach both.
    table->tryExclusive();
    EXPECT_EQ(table->mdxFile()->mode(), pfExclusiveOpen);
    EXPECT_EQ(codes.mode(), pfExclusiveOpen);
    appendValues(*table, {std::string("Baran"), std::int64_t{15}});
    table->endExclusive();
    EXPECT_EQ(table->mdxFile()->mode(), pfReadWriteOpen);
    EXPECT_EQ(codes.mode(), pfReadWriteOpen);
    appendValues(*table, {std::string("Cyrus"), std::int64_t{25}});
    // Baran 15 is record 5 and Cyrus 25 record 6: by name they follow the two Ahmadis, by code the
    // order is 10, 15, 20, 25, 30, 50.
    EXPECT_EQ(order(mdx(), "NAMES"), (std::vector<std::uint32_t>{2, 4, 5, 6, 1, 3}));
    EXPECT_EQ(order(codes, ""), (std::vector<std::uint32_t>{2, 5, 4, 6, 1, 3}));
}

TEST_F(IndexMaintenance, TagsAreAddedAndDeletedAndTheirBlocksReused)
{
    addProductionTag(*table, {"NAMES", "NAME", {}});
    addProductionTag(*table, {"CODES", "CODE", {}});
    // Tag names clash regardless of case, a name with a blank is refused, and a logical key
    // expression fails at parsing.
    EXPECT_THROW(addProductionTag(*table, {"names", "CODE", {}}), DbfError);
    EXPECT_THROW(addProductionTag(*table, {"BAD NAME", "CODE", {}}), DbfError);
    EXPECT_THROW(addProductionTag(*table, {"LOGIC", "CODE > 3", {}}), ExpressionParserError);
    const auto size = readFileBytes(dir.file("coded.mdx")).size();
    // Deletion matches the name in any case and returns false once no such tag remains.
    EXPECT_TRUE(deleteProductionTag(*table, "codes"));
    EXPECT_FALSE(deleteProductionTag(*table, "codes"));
    EXPECT_EQ(tableIndexNames(), (std::vector<std::string>{"NAMES"}));
    // Every record has the same date, so DTOS(BORN)+NAME orders by name.
    addProductionTag(*table, {"BORN", "DTOS(BORN)+NAME", {}});
    EXPECT_EQ(tableIndexNames(), (std::vector<std::string>{"NAMES", "BORN"}));
    EXPECT_EQ(readFileBytes(dir.file("coded.mdx")).size(), size);  // the freed blocks served again
    table->close();
    // Reopening reads the tag list and keys back from the file.
    table = openTable(name, pfReadWriteOpen);
    EXPECT_EQ(tableIndexNames(), (std::vector<std::string>{"NAMES", "BORN"}));
    EXPECT_EQ(order(mdx(), "BORN"), (std::vector<std::uint32_t>{2, 4, 1, 3}));
}

}  // namespace
}  // namespace dbf::index
