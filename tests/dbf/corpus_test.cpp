// Tables written by other DBF programs (their own test suites' files): each opens, or is refused
// with the right message, and reads the values its source expects (memos come with memo files).
#include "codecs/code_page.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_globals.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dbf {
namespace {

using namespace test;

// A copy of the corpus file (and its memo file) in a temporary folder, opened read-only.
class CorpusTable {
public:
    // Copies into a fresh temporary folder every file beside the fixture whose stem equals the
    // table's stem exactly, so a companion memo file of any extension comes along. The tests then
    // open only the copy.
    explicit CorpusTable(const std::string& relative)
    {
        const std::filesystem::path source = fixturePath("dbf-corpus/" + relative);
        for (const auto& entry : std::filesystem::directory_iterator(source.parent_path()))
            if (entry.path().stem() == source.stem())
                std::filesystem::copy_file(entry.path(), m_dir.path() / entry.path().filename());
        // The path the tests open names the copy in the temporary folder, never the fixture
        // itself.
        m_name = (m_dir.path() / source.filename()).string();
    }
    const std::string& name() const { return m_name; }
    // Must run before value, deleted or deletedCount, which all dereference the opened table. The
    // table opens read-only, so nothing here can write the copy. A second call replaces the
    // earlier table, and the returned reference lasts until then or until the CorpusTable goes.
    DbfFile& open()
    {
        m_table = openTable(m_name, pfReadOnly);
        return *m_table;
    }
    // Reads the whole record image and decodes one field from it by the field's index, so each
    // call rereads the record. An unknown name throws instead of returning a value, so a misspelt
    // field fails the test loudly rather than comparing against an empty value.
    FieldValue value(int recNo, const std::string& field)
    {
        const DbfFieldDef* def = m_table->getFieldInfo(field);
        if (def == nullptr) throw std::runtime_error("no field " + field);
        // The buffer is sized from the table's own record size, padding included, and starts as
        // spaces.
        std::string image(static_cast<std::size_t>(m_table->recordSize()), ' ');
        m_table->readRecord(recNo, image.data());
        return readFieldValue(*m_table, def->index(), image.data());
    }
    bool deleted(int recNo)
    {
        std::string image(static_cast<std::size_t>(m_table->recordSize()), ' ');
        m_table->readRecord(recNo, image.data());
        // The first byte of every record is the deletion mark: '*' means deleted, any other byte
        // live.
        return image[0] == '*';
    }
    int deletedCount()
    {
        int count = 0;
        // Record numbers run from 1 to recordCount inclusive.
        for (int i = 1; i <= m_table->recordCount(); ++i) count += deleted(i) ? 1 : 0;
        return count;
    }

private:
    // Holds the temporary folder and its path. temp is declared before path_, so it is built first
    // and the initializer can read its path; swapping the two declarations would read a folder not
    // yet built.
    struct Dir {
        Dir() : temp(), path_(temp.path()) {}
        TempDir temp;
        std::filesystem::path path_;
        const std::filesystem::path& path() const { return path_; }
    } m_dir;
    std::string m_name;
    std::unique_ptr<DbfFile> m_table;
};

// Variants compare equal only when they hold the same alternative, so expected text is built
// explicitly as std::string and whole numbers as std::int64_t, the alternatives these fields
// decode to.
FieldValue text(const char* s) { return std::string(s); }
FieldValue integer(std::int64_t v) { return v; }

// std::get throws std::bad_variant_access when the value is not a double, for instance an empty
// field, so a wrong kind fails the test instead of reading as zero.
double number(const FieldValue& v) { return std::get<double>(v); }

TEST(Corpus, RefusedTables)
{
    // A dBase II table has another header layout; a varchar field is a type the engine lacks.
    for (const char* file : {"infused_dbf/dbase_02.dbf", "infused_dbf/dbase_32.dbf"}) {
        CorpusTable t(file);
        // rfind at position 0 is a starts-with check: only the common prefix of the refusal is
        // required, not its reason.
        EXPECT_EQ(openFailure(t.name()).rfind("Invalid DBF file. ", 0), 0u) << file;
    }
}

TEST(Corpus, HarbourTestTable)
{
    CorpusTable t("harbour/test.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.dbfVersion(), xBaseIII);
    EXPECT_EQ(table.recordCount(), 500);
    EXPECT_EQ(table.headerSize(), 386);
    EXPECT_EQ(table.recordSize(), 200);
    EXPECT_EQ(table.fieldDefs().count(), 11);
    EXPECT_EQ(t.value(1, "FIRST"), text("Homer"));
    EXPECT_EQ(t.value(1, "LAST"), text("Simpson"));
    EXPECT_EQ(t.value(1, "STREET"), text("32179 Maiden Lane"));
    EXPECT_EQ(t.value(1, "CITY"), text("Springfield"));
    EXPECT_EQ(t.value(1, "STATE"), text("IL"));
    EXPECT_EQ(t.value(1, "ZIP"), text("20503-8202"));
    EXPECT_EQ(t.value(1, "HIREDATE"), FieldValue(CalendarDate{1992, 9, 18}));
    EXPECT_EQ(t.value(1, "MARRIED"), FieldValue(true));
    EXPECT_EQ(t.value(1, "AGE"), integer(6));
    EXPECT_EQ(t.value(1, "SALARY"), integer(5900));
    EXPECT_EQ(t.value(1, "NOTES"), text("This is a test for record 1"));
    // The numeric kind follows the stored width: two digits fall in the smallint range (up to 4)
    // and six in the integer range (5 to 9), as NumericKindFollowsStoredSizeAndDecimals lays out.
    EXPECT_EQ(table.fieldDefs()[8].fieldType(), ftSmallint);  // AGE N2
    EXPECT_EQ(table.fieldDefs()[9].fieldType(), ftInteger);   // SALARY N6
}

// The three files hold the same three rows, with and without memo fields and a memo file; the
// deleted third row still reads its values.
TEST(Corpus, PeopleWithADeletedRecord)
{
    for (const char* file : {"dbfread/people.dbf", "dbfread/memotest.dbf", "dbfread/no_memofile.dbf"}) {
        CorpusTable t(file);
        DbfFile& table = t.open();
        ASSERT_EQ(table.recordCount(), 3) << file;
        EXPECT_EQ(t.value(1, "NAME"), text("Alice")) << file;
        EXPECT_EQ(t.value(1, "BIRTHDATE"), FieldValue(CalendarDate{1987, 3, 1})) << file;
        EXPECT_EQ(t.value(2, "NAME"), text("Bob")) << file;
        EXPECT_EQ(t.value(2, "BIRTHDATE"), FieldValue(CalendarDate{1980, 11, 12})) << file;
        EXPECT_EQ(t.value(3, "NAME"), text("Deleted Guy")) << file;
        EXPECT_EQ(t.value(3, "BIRTHDATE"), FieldValue(CalendarDate{1979, 12, 22})) << file;
        EXPECT_FALSE(t.deleted(1));
        EXPECT_FALSE(t.deleted(2));
        EXPECT_TRUE(t.deleted(3)) << file;
    }
}

TEST(Corpus, InvalidDateReadsAsDayZero)
{
    CorpusTable t("dbfread/invalid_value.dbf");
    DbfFile& table = t.open();
    int dayZero = 0;
    // Counting over all records keeps the test from depending on which record holds the bad date;
    // exactly one must read as day zero.
    for (int i = 1; i <= table.recordCount(); ++i)
        if (t.value(i, "BIRTHDATE") == FieldValue(CalendarDate{1899, 12, 30})) ++dayZero;
    EXPECT_EQ(dayZero, 1) << "the one non-date reads as 30 December 1899";
}

TEST(Corpus, DBaseIIIWithMemo)
{
    for (const char* file : {"infused_dbf/dbase_83.dbf", "infused_dbf/dbase_83_missing_memo.dbf"}) {
        CorpusTable t(file);
        DbfFile& table = t.open();
        EXPECT_EQ(table.recordCount(), 67) << file;
        // Both files must give a memo file object, including the copy made without its memo file.
        ASSERT_NE(table.memoFile(), nullptr);
        EXPECT_EQ(table.getFieldInfo("DESC")->nativeFieldType(), 'M');
        // Record 0 and record 9 of the source's expectations are our records 1 and 10.
        EXPECT_EQ(t.value(1, "ID"), integer(87));
        EXPECT_EQ(t.value(1, "CATCOUNT"), integer(2));
        EXPECT_EQ(t.value(1, "AGRPCOUNT"), integer(0));
        EXPECT_EQ(t.value(1, "ORDER"), integer(87));
        EXPECT_EQ(t.value(1, "CODE"), text("1"));
        EXPECT_EQ(t.value(1, "NAME"), text("Assorted Petits Fours"));
        EXPECT_EQ(t.value(1, "THUMBNAIL"), text("graphics/00000001/t_1.jpg"));
        EXPECT_EQ(t.value(1, "IMAGE"), text("graphics/00000001/1.jpg"));
        EXPECT_DOUBLE_EQ(number(t.value(1, "PRICE")), 0.0);
        EXPECT_DOUBLE_EQ(number(t.value(1, "WEIGHT")), 5.51);
        EXPECT_EQ(t.value(1, "TAXABLE"), FieldValue(true));
        EXPECT_EQ(t.value(1, "ACTIVE"), FieldValue(true));
        EXPECT_EQ(t.value(10, "ID"), integer(34));
        EXPECT_EQ(t.value(10, "CATCOUNT"), integer(1));
        EXPECT_EQ(t.value(10, "CODE"), text("AB01"));
        EXPECT_EQ(t.value(10, "NAME"), text("Apricot Brandy Fruitcake"));
        EXPECT_DOUBLE_EQ(number(t.value(10, "PRICE")), 37.95);
        EXPECT_DOUBLE_EQ(number(t.value(10, "COST")), 37.95);
        EXPECT_DOUBLE_EQ(number(t.value(10, "WEIGHT")), 0.0);
        EXPECT_EQ(t.value(10, "TAXABLE"), FieldValue(false));
        EXPECT_EQ(t.value(10, "ACTIVE"), FieldValue(true));
    }
}

// The same table is read with and without its memo file; the last record's blank date, logical and
// memo read as an empty FieldValue rather than a default value.
TEST(Corpus, DBaseIVWithMemo)
{
    for (const char* file : {"infused_dbf/dbase_8b.dbf", "dbffile/dbase_8b_missing_memo.dbf"}) {
        CorpusTable t(file);
        DbfFile& table = t.open();
        EXPECT_EQ(table.recordCount(), 10) << file;
        EXPECT_EQ(static_cast<unsigned char>(table.header()[1]), 100) << "last update 2000-06-12";
        EXPECT_EQ(t.value(1, "CHARACTER"), text("One"));
        EXPECT_DOUBLE_EQ(number(t.value(1, "NUMERICAL")), 1);
        EXPECT_EQ(t.value(1, "LOGICAL"), FieldValue(true));
        // Floating fields decode from decimal text, so a tolerance is used instead of exact
        // equality.
        EXPECT_NEAR(number(t.value(1, "FLOAT")), 1.23456789012346, 1e-14);
        EXPECT_EQ(t.value(10, "CHARACTER"), text("Ten records stored in this database"));
        EXPECT_DOUBLE_EQ(number(t.value(10, "NUMERICAL")), 10);
        EXPECT_EQ(t.value(10, "DATE"), FieldValue());
        EXPECT_EQ(t.value(10, "LOGICAL"), FieldValue());
        EXPECT_NEAR(number(t.value(10, "FLOAT")), 0.1, 1e-15);
        EXPECT_EQ(t.value(10, "MEMO"), FieldValue()) << "no memo block in the last record";
    }
}

// Level 7 allows field names with spaces and an auto-increment field, and its language driver name
// gives code page 437.
TEST(Corpus, DBaseLevel7WithLongNamesAndAutoIncrement)
{
    CorpusTable t("infused_dbf/dbase_8c.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.dbfVersion(), xBaseVII);
    EXPECT_EQ(table.recordCount(), 10);
    EXPECT_TRUE(table.autoIncPresent());
    EXPECT_EQ(table.languageStr(), "DB437US0");
    EXPECT_EQ(table.fileCodePage(), 437);
    EXPECT_EQ(table.fieldDefs()[3].fieldName(), "LENGTH CM");
    EXPECT_EQ(table.fieldDefs()[5].fieldName(), "OLE GRAPHIC");
    EXPECT_EQ(t.value(1, "ID"), integer(1));
    EXPECT_EQ(t.value(1, "NAME"), text("Clown Triggerfish"));
    EXPECT_EQ(t.value(1, "SPECIES"), text("Ballistoides conspicillum"));
    EXPECT_DOUBLE_EQ(number(t.value(1, "LENGTH CM")), 100.0);
    EXPECT_EQ(t.value(1, "DESCRIPTION"), integer(834)) << "the memo block number";
    EXPECT_EQ(t.value(1, "OLE GRAPHIC"), integer(836));
    // False shows the open did not leave the table in the forced-close state.
    EXPECT_TRUE(table.forceClose() == false);
}

TEST(Corpus, VisualFoxProTypes)
{
    CorpusTable t("dbffile/vfp9_30.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.dbfVersion(), xFoxPro);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(t.deletedCount(), 1);
    EXPECT_EQ(static_cast<unsigned char>(table.header()[1]), 19) << "2019, written as year % 100";
    EXPECT_EQ(t.value(1, "FIELD1"), text("carlos manuel"));
    EXPECT_EQ(t.value(1, "FIELD2"), FieldValue(CalendarDate{2013, 12, 12}));
    EXPECT_DOUBLE_EQ(number(t.value(1, "FIELD4")), 17000000000.0);
    EXPECT_DOUBLE_EQ(number(t.value(1, "FIELD5")), 2500.55);
    EXPECT_EQ(t.value(1, "FIELD6"), FieldValue(true));
    // Only the date part of the stamp is checked.
    const auto stamp = std::get<DateTimeValue>(t.value(1, "FIELD3"));
    EXPECT_EQ(stamp.date, (CalendarDate{2013, 12, 12}));
}

TEST(Corpus, FoxProCurrencyAndFarDates)
{
    CorpusTable t("dbffile/dbase_currency.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.fileCodePage(), 874);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_DOUBLE_EQ(number(t.value(1, "UP")), 350.0);
    EXPECT_DOUBLE_EQ(number(t.value(2, "UP")), 560.0);
    // A date at the far end of the calendar must still decode, here from a datetime field.
    EXPECT_EQ(std::get<DateTimeValue>(t.value(1, "DATEEND")).date, (CalendarDate{9999, 12, 31}));
}

TEST(Corpus, FoxProAutoIncrementWithNullFlags)
{
    CorpusTable t("infused_dbf/dbase_31.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.recordCount(), 77);
    // The table carries a null-flags field, so its nullable fields can read as empty.
    ASSERT_NE(table.nullField(), nullptr);
    EXPECT_EQ(t.value(1, "PRODUCTID"), integer(1));
    EXPECT_EQ(t.value(1, "PRODUCTNAM"), text("Chai"));
    EXPECT_EQ(t.value(1, "REORDERLEV"), integer(10));
    EXPECT_EQ(t.value(1, "DISCONTINU"), FieldValue(false));
    EXPECT_EQ(t.value(77, "PRODUCTID"), integer(77));
    // The literal is split because a hex escape takes every hex digit after it, and 'e' is one;
    // joined, the escape would swallow it.
    EXPECT_EQ(t.value(77, "PRODUCTNAM"), text("Original Frankfurter gr\xFCne So\xE1" "e"));
    EXPECT_EQ(t.value(77, "REORDERLEV"), integer(15));
    // CurrencyValue holds the amount scaled by 10^4: 180000 / 10000 = 18.
    EXPECT_EQ(t.value(1, "UNITPRICE"), FieldValue(CurrencyValue{180000})) << "18.0000";
}

TEST(Corpus, CodePagesOfOtherLanguages)
{
    {
        CorpusTable t("infused_dbf/cp1251.dbf");
        DbfFile& table = t.open();
        EXPECT_EQ(table.fileLangId(), 0xC9);
        EXPECT_EQ(table.useCodePage(), 1251);
        EXPECT_EQ(table.recordCount(), 4);
        const std::string name = std::get<std::string>(t.value(1, "NAME"));
        // The value comes back as the stored bytes; decoding them with the table's code page must
        // give the UTF-8 text.
        EXPECT_EQ(codecs::decodeCodePage(name, static_cast<unsigned>(table.useCodePage())),
                  "амбулаторно-поликлиническое");
    }
    {
        CorpusTable t("infused_dbf/dbase_03_cyrillic.dbf");
        DbfFile& table = t.open();
        EXPECT_EQ(table.dbfVersion(), xBaseV) << "a language byte makes a level-3 file level 5";
        EXPECT_EQ(table.fileCodePage(), 0) << "0xF0 has no entry";
        EXPECT_EQ(table.fieldDefs()[0].fieldName(), "ШАР") << "8-bit names kept as stored";
        EXPECT_EQ(t.value(1, "ШАР"), text("Номер"));
        EXPECT_DOUBLE_EQ(number(t.value(1, "ПЛОЩА")), 36.3);
    }
    {
        CorpusTable t("infused_dbf/mazovia.dbf");
        DbfFile& table = t.open();
        EXPECT_EQ(table.fileCodePage(), 620);
        EXPECT_EQ(t.value(1, "A2"), text("English"));
        EXPECT_EQ(table.fieldDefs()[0].nullPosition(), 0) << "flagged nullable, no null flags field";
        // A character field holding date-like text stays text.
        EXPECT_EQ(t.value(1, "A1"), text("2020-01-04"));
    }
    {
        CorpusTable t("dbffile/dbase_not_latin1.dbf");
        DbfFile& table = t.open();
        EXPECT_EQ(table.recordCount(), 2);
        EXPECT_EQ(table.fieldDefs().count(), 10);
        EXPECT_TRUE(t.deleted(2));
        // The field is looked up by its name's stored 8-bit bytes, as the open keeps them.
        EXPECT_EQ(t.value(1, "\xB5n\xA4J\xA4\xE9\xB4\xC1"), FieldValue(CalendarDate{1998, 4, 28}));
    }
}

TEST(Corpus, DeletedCountsAndHeaderDates)
{
    CorpusTable t("dbffile/PYACFL.DBF");
    DbfFile& table = t.open();
    EXPECT_EQ(table.recordCount(), 45);
    EXPECT_EQ(t.deletedCount(), 30);
    EXPECT_EQ(std::string(table.header() + 1, 3), std::string("\x72\x04\x0E", 3)) << "2014-04-14";
}

// Each case checks the level, the record count, that the open was not forced closed, and that
// every field of every record can be read; value throws when a name is not found, which fails the
// test.
TEST(Corpus, VisualFoxProWithMemoFilesAndDatabaseBacklinks)
{
    struct Case {
        const char* file;
        int records;
    };
    const Case cases[] = {
        {"dbffile/vfp9_30_memo.dbf", 3},      {"dbffile/vfp9_memo_bs1.dbf", 5},
        {"infused_dbf/dbase_30.dbf", 34},     {"infused_dbf/foxprodb_calls.dbf", 16},
        {"infused_dbf/foxprodb_contacts.dbf", 5}, {"infused_dbf/foxprodb_types.dbf", 2},
    };
    for (const Case& c : cases) {
        CorpusTable t(c.file);
        DbfFile& table = t.open();
        EXPECT_EQ(table.dbfVersion(), xFoxPro) << c.file;
        EXPECT_EQ(table.recordCount(), c.records) << c.file;
        EXPECT_FALSE(table.forceClose()) << c.file;
        // Every field of every record reads without complaint.
        for (int r = 1; r <= table.recordCount(); ++r)
            for (int f = 0; f < table.fieldDefs().count(); ++f)
                t.value(r, table.fieldDefs()[f].fieldName());
    }
    // A second copy of a table already read in the loop, opened here to check two of its values.
    CorpusTable types("infused_dbf/foxprodb_types.dbf");
    types.open();
    EXPECT_EQ(types.value(1, "CONTACT_TY"), integer(1));
    EXPECT_EQ(types.value(1, "CONTACT_T2"), text("Buyer"));
}

// A table with no field descriptors still opens and counts its single record.
TEST(Corpus, ShapefileSidecarWithoutFields)
{
    CorpusTable t("infused_dbf/polygon.dbf");
    DbfFile& table = t.open();
    EXPECT_EQ(table.fieldDefs().count(), 0);
    EXPECT_EQ(table.recordCount(), 1);
}

}  // namespace
}  // namespace dbf
