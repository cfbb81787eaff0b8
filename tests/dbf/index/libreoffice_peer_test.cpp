// .ndx files that LibreOffice's dBase driver wrote (fixtures/libreoffice, made once by
// scripts/make-peer-index-fixtures.sh): a unique character index, a numeric one with runs of
// equal keys in no record order, and a date index keyed by days from 1900 (not Julian days);
// opened by us and read in key order, kept in step through appends, edits, deletions, recalls
// and a pack, and read back in our order by the Perl XBase reader.
#include "dbf/index/index_errors.h"
#include "dbf/index/index_files.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <tuple>

namespace dbf::index {
namespace {

using namespace test;

// CODE C6 (unique index), NAME C12, CITY C8, AMOUNT N12.2, BORN D.
struct Row {
    std::string code;
    std::string name;
    std::string city;
    double amount = 0;
    CalendarDate born;
};

Row readRow(DbfFile& table, int recNo)
{
    const std::vector<FieldValue> values = recordValues(table, recNo);
    Row row;
    if (const auto* s = std::get_if<std::string>(&values[0])) row.code = *s;
    if (const auto* s = std::get_if<std::string>(&values[1])) row.name = *s;
    if (const auto* s = std::get_if<std::string>(&values[2])) row.city = *s;
    if (const auto* d = std::get_if<double>(&values[3])) row.amount = *d;
    if (const auto* i = std::get_if<std::int64_t>(&values[3])) row.amount = static_cast<double>(*i);
    if (const auto* d = std::get_if<CalendarDate>(&values[4])) row.born = *d;
    return row;
}

std::vector<FieldValue> rowValues(const Row& row) { return {row.code, row.name, row.city, row.amount, row.born}; }

Row randomRow(std::mt19937& random, int code)
{
    const Person p = randomPerson(random);
    return {std::to_string(code), p.name, p.city, p.amount, p.born};
}

struct PeerIndex {
    std::string file;
    std::function<bool(const Row&, const Row&)> less;
};

std::vector<PeerIndex> peerIndexes()
{
    return {
        {"CODE.ndx", [](const Row& a, const Row& b) { return padded(a.code, 6) < padded(b.code, 6); }},
        {"AMOUNT.ndx", [](const Row& a, const Row& b) { return a.amount < b.amount; }},
        {"BORN.ndx",
         [](const Row& a, const Row& b) {
             return std::make_tuple(a.born.year, a.born.month, a.born.day) <
                    std::make_tuple(b.born.year, b.born.month, b.born.day);
         }},
    };
}

class LibreOfficeIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        installIndexFiles();
        const std::filesystem::path fixtures = std::filesystem::path(TARNWELL_SOURCE_DIR) / "tests/dbf/index/fixtures/libreoffice";
        for (const auto& entry : std::filesystem::directory_iterator(fixtures))
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir.path()) / entry.path().filename());
    }

    std::unique_ptr<DbfFile> openWithIndexes()
    {
        auto table = openTable(dir.file("PEOPLE.dbf"), pfReadWriteOpen);
        for (const PeerIndex& index : peerIndexes()) openNdxIndex(*table, dir.file(index.file));
        return table;
    }

    // Every index walked both ways holds each record once, in the order of its rows' values,
    // and Perl reads it in the same order. Equal keys may come in any record order: the driver
    // keeps them in the order it found the rows in.
    void checkOrder(DbfFile& table, const std::string& when)
    {
        SCOPED_TRACE(when);
        std::vector<Row> rows;
        for (int r = 1; r <= table.recordCount(); ++r) rows.push_back(readRow(table, r));
        for (const PeerIndex& index : peerIndexes()) {
            SCOPED_TRACE(index.file);
            TaggedIndexFile* file = findIndexFile(table, dir.file(index.file));
            ASSERT_NE(file, nullptr);
            TagCursor cursor(*file, *file->tags().front());
            // Bounded: a cursor that lost its place in a run of equal keys would go round it.
            std::vector<std::uint32_t> order;
            cursor.first();
            while (order.size() <= rows.size() && cursor.next()) order.push_back(cursor.recNo());
            ASSERT_EQ(order.size(), rows.size());
            EXPECT_EQ(walkBackwards(cursor), order);
            std::vector<std::uint32_t> records = order;
            std::sort(records.begin(), records.end());
            std::vector<std::uint32_t> all(rows.size());
            std::iota(all.begin(), all.end(), 1u);
            EXPECT_EQ(records, all);
            for (std::size_t i = 1; i < order.size(); ++i)
                EXPECT_FALSE(index.less(rows[order[i] - 1], rows[order[i - 1] - 1]))
                    << "record " << order[i] << " after record " << order[i - 1];
            if (havePerlXBase()) EXPECT_EQ(perlOrder(dir.file(index.file)), order);
        }
    }

    TempDir dir;
};

TEST_F(LibreOfficeIndexes, OpenInKeyOrderAndStayRightThroughEveryWrite)
{
    auto table = openWithIndexes();
    ASSERT_EQ(table->recordCount(), 300);
    ASSERT_TRUE(findIndex(*table, dir.file("CODE.ndx"))->options().unique);
    checkOrder(*table, "as written");

    std::mt19937 random(1403);
    std::uniform_int_distribution<int> anyRow(1, 300);
    int code = 0;
    for (int i = 0; i < 150; ++i) appendValues(*table, rowValues(randomRow(random, code++)));
    for (int i = 0; i < 60; ++i) {
        const int recNo = anyRow(random);
        Row row = randomRow(random, 0);
        row.code = readRow(*table, recNo).code;
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->readRecord(recNo, image.data());
        table->lockRecord(recNo, image.data(), true);
        const std::vector<FieldValue> values = rowValues(row);
        for (std::size_t f = 0; f < values.size(); ++f) writeFieldValue(*table, static_cast<int>(f), values[f], image.data());
        table->unlockRecord(recNo, image.data());
    }
    for (int i = 0; i < 20; ++i) markDeleted(*table, anyRow(random), true);
    for (int i = 0; i < 5; ++i) markDeleted(*table, anyRow(random), false);
    checkOrder(*table, "after appends, edits, deletions and recalls");

    // The unique index refuses a code the file has already.
    Row twin = randomRow(random, 0);
    twin.code = readRow(*table, 17).code;
    EXPECT_THROW(appendValues(*table, rowValues(twin)), DbfKeyViolationError);
    EXPECT_EQ(table->recordCount(), 450);

    table->tryExclusive();
    int live = 0;
    for (int r = 1; r <= table->recordCount(); ++r) live += isDeleted(*table, r) ? 0 : 1;
    table->restructureTable(nullptr, true);
    table->endExclusive();
    ASSERT_EQ(table->recordCount(), live);
    checkOrder(*table, "after a pack");

    table.reset();
    table = openWithIndexes();
    for (int i = 0; i < 40; ++i) appendValues(*table, rowValues(randomRow(random, code++)));
    checkOrder(*table, "reopened and appended to");
}

TEST_F(LibreOfficeIndexes, DateSearchesFindTheirRows)
{
    auto table = openWithIndexes();
    NdxFile& born = openNdxIndex(*table, dir.file("BORN.ndx"));
    TagCursor cursor(born, born.tag());
    for (int recNo = 1; recNo <= 300; recNo += 13) {
        const CalendarDate date = readRow(*table, recNo).born;
        const auto day = julianDayFromCivil(date.year, date.month, date.day);
        ASSERT_TRUE(day.has_value());
        ASSERT_TRUE(cursor.search(born.tag().keyFromValue(Value::date(*day)), SearchType::stEqual)) << recNo;
        const CalendarDate found = readRow(*table, static_cast<int>(cursor.recNo())).born;
        EXPECT_EQ(std::make_tuple(found.year, found.month, found.day), std::make_tuple(date.year, date.month, date.day));
    }
}

}  // namespace
}  // namespace dbf::index
