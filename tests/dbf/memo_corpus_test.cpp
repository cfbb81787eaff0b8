// Memo tables written by other programs (their own test suites' files): the memo texts their
// sources expect, at every block size, and empty memos where the memo file is missing.
#include "dbf/dbf_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dbf {
namespace {

using namespace test;

// A copy of the corpus table and its memo file in a temporary folder, opened read-only.
class CorpusMemoTable {
public:
    // Copies every file in the fixture's folder whose stem matches the table's, so the memo file
    // comes along whatever its extension, or stays absent when the corpus has none. The copy is
    // then opened read-only, and the corpus itself is never touched.
    explicit CorpusMemoTable(const std::string& relative)
    {
        const std::filesystem::path source = fixturePath("dbf-corpus/" + relative);
        for (const auto& entry : std::filesystem::directory_iterator(source.parent_path()))
            if (entry.path().stem() == source.stem())
                std::filesystem::copy_file(entry.path(), std::filesystem::path(m_dir.path()) / entry.path().filename());
        m_table = openTable(m_dir.file(source.filename().string()), pfReadOnly);
    }
    DbfFile& table() { return *m_table; }
    // Loads record recNo into a buffer the size of a record and decodes the named memo field from
    // that image. readMemoField works on the image, so readRecord must fill it first.
    std::string memo(int recNo, const std::string& field)
    {
        std::string image(static_cast<std::size_t>(m_table->recordSize()), ' ');
        m_table->readRecord(recNo, image.data());
        return m_table->readMemoField(m_table->getFieldInfo(field)->index(), image.data());
    }
    // The first byte of the record image holds '*' for a deleted row.
    bool deleted(int recNo)
    {
        std::string image(static_cast<std::size_t>(m_table->recordSize()), ' ');
        m_table->readRecord(recNo, image.data());
        return image[0] == '*';
    }

private:
    TempDir m_dir;
    std::unique_ptr<DbfFile> m_table;
};

const char* const kPetitsFours =
    "Our Original assortment...a little taste of heaven for everyone.  Let us\r\n"
    "select a special assortment of our chocolate and pastel favorites for you.\r\n"
    "Each petit four is its own special hand decorated creation. Multi-layers of\r\n"
    "moist cake with combinations of specialty fillings create memorable cake\r\n"
    "confections. Varietes include; Luscious Lemon, Strawberry Hearts, White\r\n"
    "Chocolate, Mocha Bean, Roasted Almond, Triple Chocolate, Chocolate Hazelnut,\r\n"
    "Grand Orange, Plum Squares, Milk chocolate squares, and Raspberry Blanc.";

const char* const kFruitcake =
    "Once tasted you will understand why we won The\r\nBoston Herald's Fruitcake Taste-off. Judges "
    "liked its generous size,\r\nluscious appearance, moist texture and fruit to cake ratio ... "
    "commented one\r\njudge \"It's a lip Smacker!\" Our signature fruitcake is baked with "
    "carefully\r\nselected ingredients that will be savored until the last moist crumb is\r\n"
    "devoured each golden slice is brimming with Australian glaced apricots,\r\ntoasted pecans, "
    "candied orange peel, and currants, folded gently into a\r\nbrandy butter batter and slowly "
    "baked to perfection and then generously\r\nimbibed with \"Holiday Spirits\". Presented in a "
    "gift tin.  (3lbs. 4oz)";

const char* const kBiscotti =
    "This tin is filled with a tempting trio of crunchy pleasures that can be enjoyed by themselves "
    "or dunked into fresh cup of coffee. Our perennial favorite Biscotti di Divine returns, "
    "chockfull of toasted almonds, flavored with a hint of cinnamon, and half dipped into "
    "bittersweet chocolate. Two new twice-baked delights make their debut this season; Heavenly "
    "Chocolate Hazelnut and Golden Orange Pignoli. 16 biscotti are packed in a tin.  (1Lb. 2oz.)";

TEST(CorpusMemo, DBaseIIIMemoFileWithAShortLastBlock)
{
    CorpusMemoTable t("infused_dbf/dbase_83.dbf");
    // A non-null memo file shows the .dbt was found, so a failure below means a decoding problem
    // and not a missing file.
    ASSERT_FALSE(t.table().memoFile()->isNull());
    EXPECT_EQ(t.memo(1, "DESC"), kPetitsFours);
    EXPECT_EQ(t.memo(10, "DESC"), kFruitcake);
    EXPECT_EQ(t.memo(67, "DESC"), kBiscotti) << "the memo in the file's short last block";
    // Every record's memo is scanned for 0x1A and NUL bytes, so terminators and block padding must
    // never leak into a returned text.
    for (int i = 1; i <= t.table().recordCount(); ++i) {
        const std::string memo = t.memo(i, "DESC");
        EXPECT_EQ(memo.find('\x1A'), std::string::npos) << i;
        EXPECT_EQ(memo.find('\0'), std::string::npos) << i;
    }
}

TEST(CorpusMemo, DBaseIVMemoFile)
{
    CorpusMemoTable t("infused_dbf/dbase_8b.dbf");
    EXPECT_EQ(t.table().memoFile()->recordSize(), 512);
    EXPECT_EQ(t.memo(1, "MEMO"), "First memo\r\n");
    EXPECT_EQ(t.memo(2, "MEMO"), "Second memo") << "the newline after it lies past its length";
    EXPECT_EQ(t.memo(10, "MEMO"), "") << "no block number";
}

TEST(CorpusMemo, PackingADBaseIVTableKeepsItsVersionAndMemoLayout)
{
    // Version 0x8B without a language byte opens as level 3, yet its memos are level 4 ones.
    TempDir dir;
    // The test packs the table in place, so it works on copies of both files and opens them
    // exclusively, which allows writing and restructuring.
    for (const char* name : {"dbase_8b.dbf", "dbase_8b.dbt"})
        std::filesystem::copy_file(fixturePath(std::string("dbf-corpus/infused_dbf/") + name), dir.file(name));
    auto table = openTable(dir.file("dbase_8b.dbf"), pfExclusiveOpen);
    // The memos of field index 5 are collected in record order as the expected result after
    // packing.
    std::vector<std::string> before;
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    for (int i = 1; i <= table->recordCount(); ++i) {
        table->readRecord(i, image.data());
        before.push_back(table->readMemoField(5, image.data()));
    }
    // Record 2 is marked deleted and its memo is dropped from the expected list, so after packing,
    // record i must hold before[i - 1].
    table->readRecord(2, image.data());
    image[0] = '*';
    table->writeRecord(2, image.data());
    before.erase(before.begin() + 1);
    // The null argument with true is the packing step here; afterwards the deleted record must be
    // gone, leaving 9 of them.
    table->restructureTable(nullptr, true);
    table->close();

    const std::string bytes = readFile(dir.file("dbase_8b.dbf"));
    // After packing, the header's version byte must still read 0x8B.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x8B);
    EXPECT_EQ(bytes[29], 0) << "the language byte stays";
    table = openTable(dir.file("dbase_8b.dbf"), pfReadOnly);
    ASSERT_EQ(table->recordCount(), 9);
    for (int i = 1; i <= table->recordCount(); ++i) {
        table->readRecord(i, image.data());
        EXPECT_EQ(table->readMemoField(5, image.data()), before[static_cast<std::size_t>(i - 1)]) << i;
    }
    const std::string memo = readFile(dir.file("dbase_8b.dbt"));
    // The 4 bytes at offset 512, the start of the second 512-byte block, must be FF FF 08 00 after
    // packing.
    EXPECT_EQ(memo.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4)) << "memos keep their block header";
}

TEST(CorpusMemo, FoxProMemoFilesOfBlockSizes64And512And1)
{
    {
        CorpusMemoTable t("dbffile/vfp9_30_memo.dbf");
        // The file uses 64-byte blocks, and record 1's text is longer than one block, so this memo
        // spans two blocks.
        EXPECT_EQ(t.table().memoFile()->recordSize(), 64);
        EXPECT_EQ(t.memo(1, "MEMO"),
                  "Memo of record 1. Which needs to be very long to be bigger than 64 bytes and take 2 memo blocks");
        // If record 3 is flagged deleted, "Memo of record 3" is expected at record 2 instead.
        const int last = t.deleted(3) ? 2 : 3;
        EXPECT_EQ(t.memo(last, "MEMO"), "Memo of record 3");
    }
    {
        CorpusMemoTable t("dbfread/memotest.dbf");
        EXPECT_EQ(t.table().memoFile()->recordSize(), 512);
        EXPECT_EQ(t.memo(1, "MEMO"), "Alice memo");
        EXPECT_EQ(t.memo(2, "MEMO"), "Bob memo");
        EXPECT_EQ(t.memo(3, "MEMO"), "Deleted Guy memo");
    }
    {
        CorpusMemoTable t("dbffile/vfp9_memo_bs1.dbf");
        EXPECT_EQ(t.table().memoFile()->recordSize(), 1);
        EXPECT_EQ(t.memo(1, "NOTES"), "Some notes here\r\n");
        // Record 5's memo is a single blank and must not be trimmed to an empty text.
        EXPECT_EQ(t.memo(5, "NOTES"), " ");
    }
    {
        CorpusMemoTable t("infused_dbf/dbase_30.dbf");
        const std::string classes = t.memo(4, "CLASSES");
        // rfind with position 0 is a starts-with test. The size check guards the substr that takes
        // the last 9 characters.
        EXPECT_EQ(classes.rfind("Agriculture", 0), 0u) << classes;
        ASSERT_GE(classes.size(), 9u);
        EXPECT_EQ(classes.substr(classes.size() - 9), "Farming\r\n");
    }
}

TEST(CorpusMemo, TablesWhoseMemoFileIsMissingReadEmptyMemos)
{
    const std::pair<const char*, const char*> cases[] = {
        {"infused_dbf/dbase_83_missing_memo.dbf", "DESC"},
        {"dbffile/dbase_8b_missing_memo.dbf", "MEMO"},
        {"dbfread/no_memofile.dbf", "MEMO"},
        {"infused_dbf/dbase_8c.dbf", "DESCRIPTION"},
    };
    // Each of these tables opens even though its memo file is absent. memoFile() still returns an
    // object rather than nullptr; that object reports isNull, and memo reads give empty text
    // instead of failing.
    for (const auto& [file, field] : cases) {
        CorpusMemoTable t(file);
        ASSERT_NE(t.table().memoFile(), nullptr) << file;
        EXPECT_TRUE(t.table().memoFile()->isNull()) << file;
        EXPECT_EQ(t.memo(1, field), "") << file;
    }
}

}  // namespace
}  // namespace dbf
