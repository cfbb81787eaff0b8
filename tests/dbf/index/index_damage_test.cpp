// Damaged index files raise DbfInvalidIndexError (for the table's OnIndexInvalid) instead of
// crashing or reading garbage; and the decimal form of numeric .mdx keys.
#include "dbf/index/bcd_key.h"
#include "dbf/index/index_files.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dbf::index {
namespace {

using namespace test;

// Writes value into four bytes starting at offset at, least significant byte first; the caller
// keeps at + 4 within the buffer.
void putLE32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

TEST(DamagedIndex, RaisesInvalidIndexOnOpenOrWhenTheDamageIsReached)
{
    installIndexFiles();
    TempDir dir;
    const std::string name = dir.file("people.dbf");
    // A table of 200 random people from fixed seed 5, with an .ndx and a production .mdx tag both
    // on NAME, gives both files several blocks to damage. The inner scope ends the table before
    // the files are read as bytes.
    createTable(name, xBaseIV, kPeople);
    {
        auto table = openTable(name, pfExclusiveOpen);
        std::mt19937 random(5);
        for (int i = 0; i < 200; ++i) appendPerson(*table, randomPerson(random));
        createNdxIndex(*table, dir.file("name.ndx"), "NAME");
        addProductionTag(*table, {"NAME", "NAME", {}});
    }
    const std::string ndx = readFile(dir.file("name.ndx"));
    const std::string mdx = readFile(dir.file("people.mdx"));
    struct Damage {
        const char* label;
        bool mdxFile;
        std::function<void(std::string&)> apply;
    };
    // The ndx offsets that depend on the root are computed from the unaltered ndx bytes, so they
    // address the root block of the original file.
    const Damage damages[] = {
        {"ndx cut short", false, [](std::string& b) { b.resize(300); }},
        {"ndx entry size", false, [](std::string& b) { b[18] = 2; }},
        {"ndx key type", false, [](std::string& b) { b[16] = 7; }},
        {"ndx root beyond the file", false, [](std::string& b) { putLE32(b, 0, 5000); }},
        {"ndx root is the header", false, [](std::string& b) { putLE32(b, 0, 0); }},
        {"ndx key count", false, [&](std::string& b) { putLE32(b, 512 * le32(ndx, 0), 900); }},
        {"ndx child loops to the root", false, [&](std::string& b) { putLE32(b, 512 * le32(ndx, 0) + 4, le32(ndx, 0) + 1); }},
        {"mdx cut short", true, [](std::string& b) { b.resize(1000); }},
        {"mdx block size", true, [](std::string& b) { b[22] = 3; }},
        {"mdx tag count", true, [](std::string& b) { b[28] = 60; }},
        {"mdx tag header beyond the file", true, [](std::string& b) { putLE32(b, 544, 90000); }},
        {"mdx key type", true, [](std::string& b) { b[2048 + 9] = 'X'; }},
        {"mdx root beyond the file", true, [](std::string& b) { putLE32(b, 2048, 90000); }},
    };
    // Each case damages a fresh copy of the original bytes and ends by writing both original files
    // back, so no damage carries into the next case.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.label);
        std::string bytes = d.mdxFile ? mdx : ndx;
        d.apply(bytes);
        writeFile(d.mdxFile ? dir.file("people.mdx") : dir.file("name.ndx"), bytes);
        // The error may come from opening the table or index, or only once the cursor reaches the
        // damaged block; the 1000-step limit stops a child chain that loops from hanging the test.
        const auto openAndWalk = [&] {
            auto table = openTable(name, pfExclusiveOpen);
            TaggedIndexFile* file =
                d.mdxFile ? dynamic_cast<TaggedIndexFile*>(table->mdxFile()) : &openNdxIndex(*table, dir.file("name.ndx"));
            TagCursor cursor(*file, *file->tags().front());
            for (int steps = 0; steps < 1000 && cursor.next(); ++steps) {
            }
        };
        EXPECT_THROW(openAndWalk(), DbfInvalidIndexError);
        writeFile(dir.file("name.ndx"), ndx);
        writeFile(dir.file("people.mdx"), mdx);
    }

    // The table's handler may accept a damaged production index and drop the link.
    std::string bytes = mdx;
    bytes[22] = 3;
    writeFile(dir.file("people.mdx"), bytes);
    DbfFile table;
    table.setFileName(name);
    table.setMode(pfExclusiveOpen);
    // The handler marks the failure handled and asks to drop the link, so open succeeds without an
    // .mdx, and after close the table header byte read below is 0.
    table.onIndexInvalid = [](DbfFile&, bool& handled, bool& deleteLink) { handled = deleteLink = true; };
    table.open();
    EXPECT_EQ(table.mdxFile(), nullptr);
    table.close();
    EXPECT_EQ(readFile(name)[28], 0);
}

TEST(DecimalKeys, StoreDigitsAndPointAndCompareByValue)
{
    struct Case {
        double value;
        std::string bytes;
    };
    const Case cases[] = {
        {0, std::string("\x34\x01", 2) + std::string(10, '\0')},
        {1234.5, std::string("\x38\x15\x12\x34\x50", 5) + std::string(7, '\0')},
        {100, std::string("\x37\x0D\x10\x00", 4) + std::string(8, '\0')},
        {-7, std::string("\x35\x85\x70", 3) + std::string(9, '\0')},
        {0.05, std::string("\x33\x05\x50", 3) + std::string(9, '\0')},
    };
    // Each value must convert to exactly its key bytes and back to the same double.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bcdKeyFromNumber(c.value), c.bytes);
        EXPECT_EQ(numberFromBcdKey(c.bytes), c.value);
    }
    // 300 random values from a fixed seed, rounded to cents, plus edge values near zero and around
    // 100, are each compared with 0, 1e-9, 99.99 and 100; the key comparison must give the same
    // sign as comparing the numbers.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::vector<double> values = {0, -0.001, 0.001, 1e-9, -1e12, 99.99, 100, 100.01};
    for (int i = 0; i < 300; ++i) values.push_back(std::round(any(random) * 100) / 100);
    for (double a : values)
        for (double b : {values[0], values[3], values[5], values[6]})
            EXPECT_EQ(compareBcdKeys(bcdKeyFromNumber(a), bcdKeyFromNumber(b)), (a > b) - (a < b)) << a << " " << b;
    // A magnitude the decimal form cannot hold is refused with ExpressionParserError.
    EXPECT_THROW(bcdKeyFromNumber(1e300), ExpressionParserError);
}

}  // namespace
}  // namespace dbf::index
