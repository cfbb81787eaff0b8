// Memo files: the block layout of every level, new file headers, rewriting in place or at the
// next free block, reading damaged or foreign files, the block-size repair, and the memo link.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dbf {
namespace {

using namespace test;

// Reads four bytes from offset at as one big-endian number, the byte order the FoxPro headers use
// here; bytes.at throws if fewer than four bytes remain.
std::uint32_t be32(const std::string& bytes, std::size_t at)
{
    // Each byte goes through unsigned char first, so a byte above 0x7F is not sign-extended before
    // it is shifted into place.
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Two-byte big-endian read, used for the FoxPro block size stored at offset 6 of the memo header.
std::uint16_t be16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes.at(at)) << 8) |
                                      static_cast<unsigned char>(bytes.at(at + 1)));
}

// A FoxPro table pairs with a .fpt file and every other level with .dbt; the memo name is the
// table's base name plus this extension.
std::string memoExtension(XBaseVersion level) { return level == xFoxPro ? ".fpt" : ".dbt"; }

// A table "T" with a name and a memo field, in dir; opened exclusively.
struct MemoTable {
    // Creates T.DBF with an 8-character key and a memo field (width 4 for FoxPro, 10 otherwise),
    // passes memoSize as the memo block size, and keeps the table open exclusively so tests can
    // write through it.
    MemoTable(const TempDir& dir, XBaseVersion level, int memoSize = 512)
        : name(dir.file("T.DBF")), memoName(dir.file("T" + memoExtension(level)))
    {
        createTable(name, level, {{"KEY", 'C', 8}, {"NOTE", 'M', level == xFoxPro ? 4 : 10}}, 0, memoSize);
        table = openTable(name, pfExclusiveOpen);
    }
    int append(const std::string& key, const std::string& memo)
    {
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        writeFieldValue(*table, 0, key, image.data());
        // writeMemoField must run before insert, because it stores the new memo's block number
        // into field 1 of the image that insert then writes.
        table->writeMemoField(1, memo, image.data());
        return table->insert(image.data());
    }
    std::string image(int recNo)
    {
        std::string record(static_cast<std::size_t>(table->recordSize()), ' ');
        table->readRecord(recNo, record.data());
        return record;
    }
    std::string memo(int recNo) { return table->readMemoField(1, image(recNo).data()); }
    std::int64_t block(int recNo)
    {
        // A memo field with no block number reads as an empty FieldValue, which block reports as
        // 0.
        const FieldValue v = readFieldValue(*table, 1, image(recNo).data());
        return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
    }
    std::string memoBytes()
    {
        // Both files are flushed first so that the bytes read from disk include everything written
        // through the open table.
        table->flush();
        table->memoFile()->flush();
        return readFile(memoName);
    }

    std::string name;
    std::string memoName;
    std::unique_ptr<DbfFile> table;
};

TEST(MemoLayout, EachLevelStoresItsBlocksAsTheFormatSays)
{
    struct Case {
        const char* what;
        XBaseVersion level;
        int blockSize;
        std::string text;
        std::string firstBlock;  // expected bytes of the memo's blocks, blanks to the end implied
        int blocks;
    };
    // 510 letters plus the two 0x1A terminators fill a 512-byte block exactly; with 511 letters
    // the second terminator spills into a second block.
    const std::string a510(510, 'a');
    const std::string a511(511, 'a');
    const Case cases[] = {
        {"level 3 fills one block with two terminators", xBaseIII, 512, a510, a510 + "\x1A\x1A", 1},
        {"level 3 with one byte more spills a terminator into a second block", xBaseIII, 512, a511,
         a511 + "\x1A\x1A", 2},
        {"level 4 has a block header with the length + 8", xBaseIV, 512, "abc",
         std::string("\xFF\xFF\x08\x00\x0B\x00\x00\x00", 8) + "abc", 1},
        {"level 7 as level 4", xBaseVII, 512, "abc", std::string("\xFF\xFF\x08\x00\x0B\x00\x00\x00", 8) + "abc", 1},
        {"FoxPro has type 1 and a big-endian length", xFoxPro, 64, "abc",
         std::string("\x00\x00\x00\x01\x00\x00\x00\x03", 8) + "abc", 1},
        {"FoxPro memo of two 64-byte blocks", xFoxPro, 64, std::string(100, 'x'),
         std::string("\x00\x00\x00\x01\x00\x00\x00\x64", 8) + std::string(100, 'x'), 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        MemoTable t(dir, c.level, c.blockSize);
        t.append("k", c.text);
        const std::int64_t first = t.block(1);
        // Data starts after the 512-byte header: block 1 when blocks are at least 512 bytes, and
        // for 64-byte FoxPro blocks 512 / 64 = 8.
        EXPECT_EQ(first, c.blockSize >= 512 ? 1 : 512 / c.blockSize) << c.what;
        const std::string bytes = t.memoBytes();
        // The file ends right after the memo, e.g. FoxPro with 100 letters: 8 header bytes + 100 =
        // 108 bytes, two 64-byte blocks, so (8 + 2) * 64 = 640 bytes.
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(first + c.blocks) * c.blockSize) << c.what;
        std::string expected = c.firstBlock;
        // The expected image is padded with blanks to whole blocks, so the unused tail of the last
        // block must be blanks.
        expected.resize(static_cast<std::size_t>(c.blocks * c.blockSize), ' ');
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(first * c.blockSize)), expected) << c.what;
        // The next-free pointer at offset 0 is big-endian in FoxPro files and little-endian in
        // dBase files; after one memo it points just past that memo's blocks.
        const std::uint32_t nextFree = c.level == xFoxPro ? be32(bytes, 0) : le32(bytes, 0);
        EXPECT_EQ(nextFree, first + c.blocks) << c.what;
        EXPECT_EQ(t.memo(1), c.text) << c.what;
        // And again after the table is opened anew.
        t.table->close();
        t.table = openTable(t.name, pfReadOnly);
        EXPECT_EQ(t.memo(1), c.text) << c.what;
    }
}

TEST(MemoHeader, NewMemoFilesStartAfterTheirHeaderArea)
{
    struct Case {
        XBaseVersion level;
        int memoSize;
        int blockSize;     // as stored in the header
        // The first block past the 512-byte header, that is 512 / blockSize rounded up: 6 for
        // 100-byte blocks (600 >= 512), 512 for 1-byte blocks.
        int firstFree;
    };
    const Case cases[] = {
        {xBaseIII, 512, 512, 1},  {xBaseIII, 64, 512, 1},    // level 3 knows only 512
        {xBaseIV, 512, 512, 1},   {xBaseIV, 1024, 1024, 1}, {xBaseV, 2048, 2048, 1},
        {xFoxPro, 64, 64, 8},     {xFoxPro, 512, 512, 1},   {xFoxPro, 1, 1, 512},
        {xFoxPro, 100, 100, 6},   {xFoxPro, 0, 512, 1},     {xBaseIV, 0, 512, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        MemoTable t(dir, c.level, c.memoSize);
        ASSERT_NE(t.table->memoFile(), nullptr);
        EXPECT_FALSE(t.table->memoFile()->isNull());
        // A requested size of 0 becomes 512, and level 3 stores 512 whatever is asked; recordSize
        // reports the size as stored.
        EXPECT_EQ(t.table->memoFile()->recordSize(), c.blockSize) << c.level << " " << c.memoSize;
        t.table->close();
        const std::string bytes = readFile(t.memoName);
        // A new memo file is only its 512-byte header, whatever the block size.
        ASSERT_EQ(bytes.size(), 512u);
        if (c.level == xFoxPro) {
            EXPECT_EQ(be32(bytes, 0), static_cast<std::uint32_t>(c.firstFree));
            EXPECT_EQ(be16(bytes, 6), c.blockSize);
        } else {
            EXPECT_EQ(le32(bytes, 0), static_cast<std::uint32_t>(c.firstFree));
            // dBase levels keep the block size little-endian at offset 20; FoxPro keeps it
            // big-endian at offset 6.
            EXPECT_EQ(le16(bytes, 20), c.blockSize) << c.level << " " << c.memoSize;
        }
        // A memo written now lands on the first free block.
        t.table = openTable(t.name, pfExclusiveOpen);
        t.append("k", "text");
        // After reopening, the first memo written lands exactly on the block the header named as
        // free.
        EXPECT_EQ(t.block(1), c.firstFree);
    }
}

TEST(MemoWrite, ShorterTextReusesItsBlocksLongerTextMovesToTheNextFreeBlock)
{
    for (XBaseVersion level : {xBaseIII, xBaseIV, xFoxPro}) {
        TempDir dir;
        MemoTable t(dir, level, 512);
        // 1000 letters plus terminator or block header need two 512-byte blocks, so "bee" goes to
        // block 3 and the pointer reaches 4.
        t.append("a", std::string(1000, 'a'));  // blocks 1-2
        t.append("b", "bee");                   // block 3
        ASSERT_EQ(t.block(1), 1);
        ASSERT_EQ(t.block(2), 3);
        const auto nextFree = [&] {
            const std::string bytes = t.memoBytes();
            return level == xFoxPro ? be32(bytes, 0) : le32(bytes, 0);
        };
        ASSERT_EQ(nextFree(), 4u);

        // Shorter: the same first block, the pointer stays.
        std::string image = t.image(1);
        // The last argument matches the length of the memo already stored (1000 here, 3 for "bee"
        // and 5 for "short" below).
        t.table->writeMemoField(1, "short", image.data(), 1000);
        // writeMemoField only changes the image; writeRecord puts the possibly new block number
        // into the table.
        t.table->writeRecord(1, image.data());
        EXPECT_EQ(t.block(1), 1) << level;
        EXPECT_EQ(t.memo(1), "short");
        EXPECT_EQ(nextFree(), 4u);
        EXPECT_EQ(t.memo(2), "bee") << "the next memo is untouched";

        // Longer than its blocks: new blocks at the end, the pointer grows past them.
        image = t.image(2);
        const std::string longer(1500, 'z');
        // 1500 letters need three 512-byte blocks, more than "bee" had, so the text goes to the
        // old next-free block 4 and the pointer moves to 4 + 3 = 7.
        t.table->writeMemoField(1, longer, image.data(), 3);
        t.table->writeRecord(2, image.data());
        EXPECT_EQ(t.block(2), 4) << level;
        EXPECT_EQ(t.memo(2), longer);
        EXPECT_EQ(nextFree(), 7u) << level;
        EXPECT_EQ(t.memo(1), "short");

        // An empty text leaves no block number.
        image = t.image(1);
        // No record is written; only the image's field is checked for having no block number.
        t.table->writeMemoField(1, "", image.data(), 5);
        EXPECT_EQ(readFieldValue(*t.table, 1, image.data()), FieldValue());
    }
}

TEST(MemoWrite, ZapEmptiesTheMemoFileToo)
{
    for (const auto& [level, blockSize] : {std::pair{xBaseIII, 512}, {xBaseIV, 1024}, {xFoxPro, 64}}) {
        TempDir dir;
        MemoTable t(dir, level, blockSize);
        // 3000 letters span several blocks, so getting the same first block back after zap shows
        // the file itself was cut back.
        t.append("a", std::string(3000, 'a'));
        const std::int64_t first = t.block(1);
        t.table->zap();
        EXPECT_EQ(t.table->recordCount(), 0);
        // After zap only the header area remains: 512 bytes, or one whole block when blocks are
        // larger, 1024 at level 4.
        EXPECT_EQ(t.memoBytes().size(), static_cast<std::size_t>(std::max(blockSize, 512))) << level;
        t.append("b", "bee");
        EXPECT_EQ(t.block(1), first) << "the first block again";
        EXPECT_EQ(t.memo(1), "bee");
    }
}

// A memo file written by hand: header, then blocks.
std::string dbaseMemoFile(int blockSize, std::uint32_t nextFree, const std::vector<std::string>& blocks)
{
    // The header is zeroed except byte 0, which takes only the low byte of nextFree, and bytes 20
    // and 21, the block size little-endian.
    std::string bytes(512, '\0');
    bytes[0] = static_cast<char>(nextFree);
    bytes[20] = static_cast<char>(blockSize & 0xFF);
    bytes[21] = static_cast<char>(blockSize >> 8);
    // With blocks larger than 512 bytes the header area is padded to one full block, so block 1
    // starts at offset blockSize.
    bytes.resize(static_cast<std::size_t>(std::max(blockSize, 512)), '\0');
    for (const std::string& block : blocks) bytes += block;
    return bytes;
}

// Only byte 3 of the big-endian next-free word is set, so values above 255 are cut to their low
// byte; data begins at offset 512, which is block 512 / blockSize.
std::string foxProMemoFile(int blockSize, std::uint32_t nextFree, const std::string& data)
{
    std::string bytes(512, '\0');
    bytes[3] = static_cast<char>(nextFree);
    bytes[6] = static_cast<char>(blockSize >> 8);
    bytes[7] = static_cast<char>(blockSize & 0xFF);
    return bytes + data;
}

// A table T.DBF of the level with one memo field whose records hold the given block numbers.
std::string tableWithBlocks(const TempDir& dir, XBaseVersion level, const std::vector<int>& blocks)
{
    const std::string name = dir.file("T.DBF");
    createTable(name, level, {{"NOTE", 'M', level == xFoxPro ? 4 : 10}});
    auto table = openTable(name, pfExclusiveOpen);
    for (int block : blocks) {
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        // The raw block number goes in as an integer; a value of 0 or less passes nullptr and
        // leaves the field without a block number.
        table->setFieldData(0, ftInteger, block > 0 ? &block : nullptr, image.data(), false);
        table->insert(image.data());
    }
    table->close();
    return name;
}

std::vector<std::string> memos(DbfFile& table)
{
    std::vector<std::string> result;
    for (int i = 1; i <= table.recordCount(); ++i) {
        std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
        table.readRecord(i, image.data());
        // Memos come from field 0, the only field tableWithBlocks creates, in record order.
        result.push_back(table.readMemoField(0, image.data()));
    }
    return result;
}

TEST(MemoRead, TextsOfForeignAndDamagedFiles)
{
    struct Case {
        const char* what;
        XBaseVersion level;
        std::string memoFile;
        std::vector<int> blocks;
        std::vector<std::string> texts;
    };
    const std::string pad(500, ' ');
    const Case cases[] = {
        {"block 0, a negative block and blocks past the end read empty", xBaseIII,
         dbaseMemoFile(512, 2, {"abc\x1A\x1A" + std::string(507, ' ')}), {0, -3, 1, 2, 99999},
         {"", "", "abc", "", ""}},
        {"a lone 0x1A is text; the memo ends at 0x1A 0x1A in a later block", xBaseIII,
         dbaseMemoFile(512, 3, {"a\x1A" "b" + std::string(509, 'c'), "dd\x1A\x1A" + std::string(508, ' ')}), {1},
         {"a\x1A" "b" + std::string(509, 'c') + "dd"}},
        {"a terminator split over two blocks", xBaseIII,
         dbaseMemoFile(512, 3, {std::string(511, 'e') + "\x1A", "\x1A" + std::string(511, ' ')}), {1},
         {std::string(511, 'e')}},
        {"a short last block ends at its zero padding", xBaseIII, dbaseMemoFile(512, 2, {"tail\x1A"}), {1}, {"tail"}},
        {"no terminator at all: the text runs to the end of the file", xBaseIII,
         dbaseMemoFile(512, 2, {"open end"}), {1}, {"open end"}},
        {"level 4 without a block header reads like level 3", xBaseIV,
         dbaseMemoFile(512, 2, {"old style\x1A\x1A" + pad}), {1}, {"old style"}},
        {"level 4 length past the end gives what is there", xBaseIV,
         dbaseMemoFile(512, 2, {std::string("\xFF\xFF\x08\x00\xFF\xFF\xFF\x7F", 8) + "cut"}), {1}, {"cut"}},
        {"level 4 length below the header size", xBaseIV,
         dbaseMemoFile(512, 2, {std::string("\xFF\xFF\x08\x00\x03\x00\x00\x00", 8) + "x"}), {1}, {""}},
        {"dBase block size 0 means 512", xBaseIV,
         dbaseMemoFile(0, 2, {std::string("\xFF\xFF\x08\x00\x0A\x00\x00\x00", 8) + "ok" + pad}), {1}, {"ok"}},
        {"FoxPro length past the end gives what is there", xFoxPro,
         foxProMemoFile(64, 9, std::string("\x00\x00\x00\x01\xFF\xFF\xFF\xFF", 8) + "partial"), {8}, {"partial"}},
        {"FoxPro block size 1", xFoxPro,
         foxProMemoFile(1, 530, std::string("\x00\x00\x00\x01\x00\x00\x00\x02", 8) + "hi" +
                                    std::string("\x00\x00\x00\x01\x00\x00\x00\x03", 8) + "you"),
         {512, 522, 0}, {"hi", "you", ""}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string name = tableWithBlocks(dir, c.level, c.blocks);
        // The hand-built file replaces whatever memo file createTable made, before the table is
        // opened read-only.
        writeFile(dir.file("T" + memoExtension(c.level)), c.memoFile);
        auto table = openTable(name, pfReadOnly);
        ASSERT_FALSE(table->memoFile()->isNull()) << c.what;
        EXPECT_EQ(memos(*table), c.texts) << c.what;
    }
}

TEST(MemoLevel, TheVersionBytesMemoBitDecidesTheBlockFormat)
{
    // Levels 3 to 5 are told apart by the language byte, the memo layout by the bit 0x08.
    struct Case {
        std::uint8_t version;
        std::uint8_t languageId;
        XBaseVersion tableLevel;
        bool blockHeader;
    };
    const Case cases[] = {
        {0x83, 0x00, xBaseIII, false},
        {0x83, 0x57, xBaseV, false},
        {0x8B, 0x00, xBaseIII, true},
        {0x8B, 0x57, xBaseV, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string name = tableWithBlocks(dir, xBaseIII, {});
        std::string bytes = readFile(name);
        bytes[0] = static_cast<char>(c.version);
        // Offset 0 holds the version byte and offset 29 the language byte of the table header;
        // both are patched in place of the created ones.
        bytes[29] = static_cast<char>(c.languageId);
        writeFile(name, bytes);
        // Block size 1024 when block headers are expected and 0, read as 512, otherwise; the new
        // memo then starts at offset 1024 or 512.
        writeFile(dir.file("T.dbt"), dbaseMemoFile(c.blockHeader ? 1024 : 0, 1, {}));
        auto table = openTable(name, pfExclusiveOpen);
        EXPECT_EQ(table->dbfVersion(), c.tableLevel);
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        table->writeMemoField(0, "memo", image.data());
        table->insert(image.data());
        EXPECT_EQ(table->memoFile()->recordSize(), c.blockHeader ? 1024 : 512);
        table->close();
        const std::string memo = readFile(dir.file("T.dbt"));
        const std::size_t at = c.blockHeader ? 1024 : 512;
        // With block headers the stored form is 8 header bytes carrying 4 + 8 = 12, then the text;
        // without, the text and two 0x1A.
        const std::string stored = c.blockHeader ? std::string("\xFF\xFF\x08\x00\x0C\x00\x00\x00memo", 12)
                                                 : std::string("memo\x1A\x1A");
        EXPECT_EQ(memo.substr(at, stored.size()), stored) << std::hex << int(c.version) << " " << int(c.languageId);
    }
}

TEST(MemoOpen, FoxProBlockSizeZeroIsRepairedTo512)
{
    TempDir dir;
    const std::string name = tableWithBlocks(dir, xFoxPro, {1});
    // Block size 0 in the header; the memo sits at offset 512, which is block 1 once the size is
    // taken as 512.
    const std::string file = foxProMemoFile(0, 2, std::string("\x00\x00\x00\x01\x00\x00\x00\x04", 8) + "four");
    writeFile(dir.file("T.fpt"), file);

    auto readOnly = openTable(name, pfReadOnly);
    EXPECT_EQ(readOnly->memoFile()->recordSize(), 512);
    EXPECT_EQ(memos(*readOnly), std::vector<std::string>{"four"});
    readOnly->close();
    // The read-only open reads as if the size were 512 but leaves the file byte for byte as it
    // was.
    EXPECT_EQ(readFile(dir.file("T.fpt")), file) << "a read-only open changes nothing";

    auto writable = openTable(name, pfReadWriteOpen);
    EXPECT_EQ(memos(*writable), std::vector<std::string>{"four"});
    writable->close();
    // After a read-write open and close, the repaired size 512 is stored at offset 6.
    EXPECT_EQ(be16(readFile(dir.file("T.fpt")), 6), 512) << "stored and written";
}

TEST(MemoLink, TablesLinkTheirMemoFileOrTheStandIn)
{
    TempDir dir;
    // Found whatever the case of its extension.
    const std::string name = tableWithBlocks(dir, xFoxPro, {8});
    // Only the extension's case changes; the table still finds the file and reports the name as it
    // is on disk.
    std::filesystem::rename(dir.file("T.fpt"), dir.file("T.FPT"));
    {
        auto table = openTable(name, pfReadOnly);
        EXPECT_EQ(table->memoFile()->fileName(), dir.file("T.FPT"));
        EXPECT_NE(dynamic_cast<FoxProMemoFile*>(table->memoFile()), nullptr);
    }
    // Missing: every memo reads empty and writes are dropped.
    std::filesystem::remove(dir.file("T.FPT"));
    {
        auto table = openTable(name, pfExclusiveOpen);
        ASSERT_NE(table->memoFile(), nullptr);
        EXPECT_TRUE(table->memoFile()->isNull());
        EXPECT_EQ(memos(*table), std::vector<std::string>{""});
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        table->writeMemoField(0, "dropped", image.data());
        // The dropped write leaves the field with no block number, and no memo file is created on
        // disk.
        EXPECT_EQ(readFieldValue(*table, 0, image.data()), FieldValue());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.fpt")));

    // A dBase IV table gets a dBase memo file; a FoxPro double field ("B") needs no memo file.
    const std::string dbase = dir.file("D.DBF");
    createTable(dbase, xBaseIV, {{"NOTE", 'M', 10}});
    EXPECT_NE(dynamic_cast<DbaseMemoFile*>(openTable(dbase, pfReadOnly)->memoFile()), nullptr);
    const std::string doubles = dir.file("F.DBF");
    createTable(doubles, xFoxPro, {{"AMOUNT", 'B', 8, 2}});
    EXPECT_FALSE(std::filesystem::exists(dir.file("F.fpt")));
    EXPECT_EQ(openTable(doubles, pfReadOnly)->memoFile(), nullptr);
}

// The next-free pointer of a damaged memo file: into the header area, past the end of the
// file, or onto a memo it holds. A new memo goes to the end of the file whatever it says.
TEST(MemoWrite, NextFreePointerIsCheckedAgainstTheFileLength)
{
    struct Case {
        const char* what;
        XBaseVersion level;
        std::uint32_t nextFree;
        int expectedBlock;
    };
    // FoxPro's 64-byte blocks put the one memo at block 8 and the file end at block 9; dBase has
    // the memo at 1 and the end at 2, so those are the expected blocks.
    const Case cases[] = {
        {"the usual", xFoxPro, 9, 9},
        {"zero", xFoxPro, 0, 9},
        {"inside the header area", xFoxPro, 3, 9},
        {"far past the end of the file", xFoxPro, 0x7FFFFFF0u, 9},
        {"on the memo the file holds", xFoxPro, 8, 9},
        {"the usual", xBaseIV, 2, 2},
        {"on the memo the file holds", xBaseIV, 1, 2},
        {"zero", xBaseIV, 0, 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const bool foxPro = c.level == xFoxPro;
        const int firstBlock = foxPro ? 8 : 1;
        const std::string name = tableWithBlocks(dir, c.level, {firstBlock});
        std::string file;
        if (foxPro) {
            file = foxProMemoFile(64, 0, std::string("\x00\x00\x00\x01\x00\x00\x00\x03", 8) + "one");
            // The FoxPro data is padded to one whole 64-byte block, so the file ends at 576 bytes,
            // block 9.
            file.resize(512 + 64, ' ');
            // The loop writes all four bytes of nextFree big-endian, overwriting the low byte that
            // foxProMemoFile put at offset 3.
            for (int i = 0; i < 4; ++i) file[static_cast<std::size_t>(i)] = static_cast<char>(c.nextFree >> (24 - 8 * i));
        } else {
            std::string block = std::string("\xFF\xFF\x08\x00\x0B\x00\x00\x00", 8) + "one";
            block.resize(512, ' ');
            file = dbaseMemoFile(512, 0, {block});
            // The dBase pointer is written little-endian over bytes 0 to 3.
            for (int i = 0; i < 4; ++i) file[static_cast<std::size_t>(i)] = static_cast<char>(c.nextFree >> (8 * i));
        }
        writeFile(dir.file("T" + memoExtension(c.level)), file);
        auto table = openTable(name, pfExclusiveOpen);
        ASSERT_EQ(memos(*table), std::vector<std::string>{"one"}) << c.level << " " << c.what;
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->initRecord(image.data());
        table->writeMemoField(0, "two", image.data());
        const FieldValue block = readFieldValue(*table, 0, image.data());
        EXPECT_EQ(block, FieldValue(std::int64_t{c.expectedBlock})) << c.level << " " << c.what;
        EXPECT_EQ(table->readMemoField(0, image.data()), "two") << c.level << " " << c.what;
        // The new image is never inserted, so record 1 must still read "one": the new memo did not
        // overwrite its block.
        EXPECT_EQ(memos(*table), std::vector<std::string>{"one"}) << c.level << " " << c.what << ": the old memo stays";
        table->close();
        // "two" needs one block, so the file grows by at most 512 bytes; a pointer far past the
        // end did not make the write land there.
        EXPECT_LE(readFile(dir.file("T" + memoExtension(c.level))).size(), file.size() + 512) << c.what;
    }
}

}  // namespace
}  // namespace dbf
