// Index order against a sort of the table's rows, through every write path: appends, edits,
// deletions and recalls in the shared mode, and a pack under exclusive use. Both file formats,
// character, numeric and date keys, an expression over two fields, and a descending tag.
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <tuple>

namespace dbf::index {
namespace {

using namespace test;

// Each byte goes through unsigned char so that bytes above 127 never reach std::toupper as
// negative values. The expected order for UPPER(NAME)+CITY is built from this, so "smith" and
// "Smith" come out as equal name parts.
std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A year, month, day tuple compares dates in calendar order, which is the order a date key is
// expected to give.
auto dateTuple(const Person& p) { return std::make_tuple(p.born.year, p.born.month, p.born.day); }

// One parameter of the suite. mdx picks an .mdx production tag on an xBaseIV table or an .ndx file
// on an xBaseIII table. less is the comparison over the rows' typed values that the index order
// must match.
struct OrderCase {
    const char* label;
    bool mdx;
    std::string expression;
    TagOptions options;
    std::function<bool(const Person&, const Person&)> less;
};

std::vector<OrderCase> orderCases()
{
    // Names are padded to 12, the NAME width, so each comparison sees the text as the character
    // key holds it.
    const auto byName = [](const Person& a, const Person& b) { return padded(a.name, 12) < padded(b.name, 12); };
    const auto byAmount = [](const Person& a, const Person& b) { return a.amount < b.amount; };
    const auto byBorn = [](const Person& a, const Person& b) { return dateTuple(a) < dateTuple(b); };
    // Padding before concatenating puts CITY at column 12 of the key. For example, "ALI" and "QOM"
    // become "ALI         QOM" and not "ALIQOM", which would sort differently against a longer
    // name.
    const auto byUpperNameCity = [](const Person& a, const Person& b) {
        return upper(padded(a.name, 12)) + padded(a.city, 8) < upper(padded(b.name, 12)) + padded(b.city, 8);
    };
    // The city is compared first, then the date as a tuple. This matches CITY+DTOS(BORN), since
    // DTOS text in year-month-day order sorts like the date.
    const auto byCityBorn = [](const Person& a, const Person& b) {
        return std::make_tuple(padded(a.city, 8), dateTuple(a)) < std::make_tuple(padded(b.city, 8), dateTuple(b));
    };
    // The descending case swaps the arguments of byName. sortedRecords uses a stable sort, so
    // equal names are still expected in ascending record order, even on the descending tag.
    TagOptions descending;
    descending.descending = true;
    return {
        {"ndx name", false, "NAME", {}, byName},
        {"ndx amount", false, "AMOUNT", {}, byAmount},
        {"ndx born", false, "BORN", {}, byBorn},
        {"ndx upper name and city", false, "UPPER(NAME)+CITY", {}, byUpperNameCity},
        {"mdx amount", true, "AMOUNT", {}, byAmount},
        {"mdx born", true, "BORN", {}, byBorn},
        {"mdx city and born", true, "CITY+DTOS(BORN)", {}, byCityBorn},
        {"mdx name descending", true, "NAME", descending,
         [byName](const Person& a, const Person& b) { return byName(b, a); }},
    };
}

// The parameter indexes into orderCases(), which is rebuilt for each use and returns the same list
// each time.
class IndexOrder : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { installIndexFiles(); }
};

TEST_P(IndexOrder, FollowsTheRowsThroughAppendsEditsDeletionsRecallsAndPack)
{
    const OrderCase c = orderCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string name = dir.file("people.dbf");
    createTable(name, c.mdx ? xBaseIV : xBaseIII, kPeople);
    auto table = openTable(name, pfReadWriteOpen);
    // The seed depends on the parameter, so each case gets its own rows, and the same rows on
    // every run.
    std::mt19937 random(20240517u + static_cast<unsigned>(GetParam()));
    // Some rows before the index exists, so that creation fills it from the table.
    for (int i = 0; i < 25; ++i) appendPerson(*table, randomPerson(random));

    // The cursor is made afresh at each check because the table object is replaced on reopen. A
    // missing index file yields null, which the check's ASSERT_NE reports.
    const auto openCursor = [&]() -> std::unique_ptr<TagCursor> {
        if (c.mdx) {
            auto* mdx = dynamic_cast<MdxFile*>(table->mdxFile());
            if (mdx == nullptr) return nullptr;
            return std::make_unique<TagCursor>(*mdx, *mdx->findTag("ORDER"));
        }
        auto* file = findIndexFile(*table, dir.file("order.ndx"));
        if (file == nullptr) return nullptr;
        return std::make_unique<TagCursor>(*file, *file->tags().front());
    };
    // The tag is named ORDER and the .ndx file order.ndx, which are the names openCursor looks
    // for.
    if (c.mdx) addProductionTag(*table, {"ORDER", c.expression, c.options});
    else createNdxIndex(*table, dir.file("order.ndx"), c.expression);

    // The expected order covers every record from 1 to recordCount, deleted ones included. Both
    // walk directions must match it.
    const auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        auto cursor = openCursor();
        ASSERT_NE(cursor, nullptr);
        const std::vector<std::uint32_t> expected = sortedRecords(*table, c.less);
        EXPECT_EQ(walk(*cursor), expected);
        EXPECT_EQ(walkBackwards(*cursor), expected);
    };
    check("after creation");

    // The row distribution is rebuilt after each batch of appends so edits can reach new rows. A
    // deletion may repeat, and a recall may hit a row that was never deleted.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 60; ++i) appendPerson(*table, randomPerson(random));
        std::uniform_int_distribution<int> anyRow(1, table->recordCount());
        for (int i = 0; i < 30; ++i) rewritePerson(*table, anyRow(random), randomPerson(random));
        for (int i = 0; i < 10; ++i) markDeleted(*table, anyRow(random), true);
        for (int i = 0; i < 4; ++i) markDeleted(*table, anyRow(random), false);
        check("round " + std::to_string(round));
    }

    // The pack runs under exclusive use. The ASSERT stops the test if that was not granted. Live
    // rows are counted first so the record count after the pack can be checked against them.
    table->tryExclusive();
    ASSERT_FALSE(table->isSharedAccess());
    int live = 0;
    for (int r = 1; r <= table->recordCount(); ++r) live += isDeleted(*table, r) ? 0 : 1;
    table->restructureTable(nullptr, true);
    table->endExclusive();
    ASSERT_EQ(table->recordCount(), live);
    check("after pack");

    for (int i = 0; i < 20; ++i) appendPerson(*table, randomPerson(random));
    check("appending after pack");
    // After reopening, the .mdx is reached through table->mdxFile() with no explicit open, while
    // the .ndx has to be opened again.
    table->close();
    table = openTable(name, pfReadWriteOpen);
    if (!c.mdx) openNdxIndex(*table, dir.file("order.ndx"));
    check("reopened");
}

// There is one instance per entry of orderCases(), with parameters from 0 to size minus 1.
INSTANTIATE_TEST_SUITE_P(Formats, IndexOrder, ::testing::Range(0, static_cast<int>(orderCases().size())));

}  // namespace
}  // namespace dbf::index
