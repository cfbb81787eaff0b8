// Field values in record images: the text path of character, numeric, logical and date fields,
// the binary forms of the other types, null flags, and typed values for every native type.
#include "dbf/date_time.h"
#include "dbf/dbf_file.h"
#include "dbf/field_value.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace dbf {
namespace {

using namespace test;

// A table of one field, open in memory-like exclusive mode in a temporary folder.
class OneField {
public:
    // Creates the one-column table on disk, reopens it exclusively and sizes the image to the
    // table's record length, all blanks. The first image byte lies before the field, so stored()
    // and store() work from offset 1.
    OneField(XBaseVersion level, FieldSpec column)
    {
        createTable(m_dir.file("t.dbf"), level, {column});
        m_table = openTable(m_dir.file("t.dbf"), pfExclusiveOpen);
        m_image.assign(static_cast<std::size_t>(m_table->recordSize()), ' ');
    }
    DbfFile& table() { return *m_table; }
    char* image() { return m_image.data(); }
    // The field's stored bytes.
    std::string stored() const { return m_image.substr(1); }
    // Overwrites the field from its first byte with as many bytes as given and leaves any later
    // bytes as they were. So store("T") on a one-byte logical field, or a full-width string on any
    // other field, replaces the whole value.
    void store(const std::string& bytes) { m_image.replace(1, bytes.size(), bytes); }

private:
    // Declared before m_table, so the folder is built first and removed last, after the table has
    // been closed.
    TempDir m_dir;
    std::unique_ptr<DbfFile> m_table;
    std::string m_image;
};

// Each case stores a ten-character text and reads it as one numeric kind. "12.7" read as an
// integer rounds to 13. "40000" is beyond a 16-bit integer, so it reads as no value. "abc" is no
// number. "1E4" is taken in exponent form as 10000.
TEST(FieldValues, NumericKindsReadTheirText)
{
    struct Case {
        const char* stored;
        FieldType kind;
        bool hasValue;
        double value;
    };
    const Case cases[] = {
        {"          ", ftInteger, false, 0},  {"          ", ftFloat, false, 0},
        {"          ", ftLargeint, false, 0}, {"  -0012   ", ftInteger, true, -12},
        {"      12.7", ftInteger, true, 13},  {"       abc", ftInteger, false, 0},
        {"      12.7", ftFloat, true, 12.7},  {"     40000", ftSmallint, false, 0},
        {"    -32768", ftSmallint, true, -32768},
        {"       1E4", ftLargeint, true, 10000},
    };
    OneField f(xBaseIII, {"N", 'N', 10});
    for (const Case& c : cases) {
        std::string bytes(c.stored);
        bytes.resize(10, '\0');  // NUL bytes at the end read like blanks
        f.store(bytes);
        double value = 0;
        bool has = false;
        // Each kind needs a destination of its own width; the default arm covers ftFloat, the only
        // other kind among the cases.
        switch (c.kind) {
        case ftSmallint: {
            std::int16_t v = 0;
            has = f.table().getFieldData(0, ftSmallint, f.image(), &v, false);
            value = v;
            break;
        }
        case ftInteger: {
            std::int32_t v = 0;
            has = f.table().getFieldData(0, ftInteger, f.image(), &v, false);
            value = v;
            break;
        }
        case ftLargeint: {
            std::int64_t v = 0;
            has = f.table().getFieldData(0, ftLargeint, f.image(), &v, false);
            value = static_cast<double>(v);
            break;
        }
        default: has = f.table().getFieldData(0, ftFloat, f.image(), &value, false); break;
        }
        EXPECT_EQ(has, c.hasValue) << '"' << c.stored << "\" as " << c.kind;
        if (c.hasValue) EXPECT_DOUBLE_EQ(value, c.value) << c.stored;
        // A null destination asks only whether the field holds a value, and the answer must match
        // the one given when the value was actually read.
        EXPECT_EQ(f.table().getFieldData(0, c.kind, f.image(), nullptr, false), has) << c.stored;
    }
}

TEST(FieldValues, NumbersAreWrittenRightAligned)
{
    // With two decimals in ten characters, each value is rounded to two places and padded on the
    // left: 3.14159 becomes "3.14" behind six blanks.
    OneField decimals(xBaseIII, {"N", 'N', 10, 2});
    for (const auto& [value, stored] : {std::pair{12.5, "     12.50"}, {3.14159, "      3.14"},
                                        {-0.5, "     -0.50"}}) {
        decimals.table().setFieldData(0, ftFloat, &value, decimals.image(), false);
        EXPECT_EQ(decimals.stored(), stored) << value;
    }
    OneField narrow(xBaseIII, {"N", 'N', 4});
    // 123456 needs six digits but the column holds four, so it is written in exponent form rather
    // than refused, unlike the integer kinds in the next test.
    const double big = 123456;
    narrow.table().setFieldData(0, ftFloat, &big, narrow.image(), false);
    EXPECT_EQ(narrow.stored(), " 1E5") << "a value with decimals keeps the exponent form";
    const std::int16_t small = -12;
    narrow.table().setFieldData(0, ftSmallint, &small, narrow.image(), false);
    EXPECT_EQ(narrow.stored(), " -12");
    // A null source blanks the whole column.
    narrow.table().setFieldData(0, ftSmallint, nullptr, narrow.image(), false);
    EXPECT_EQ(narrow.stored(), "    ");
}

// An integer wider than its column is refused with the field named, and the image keeps what it
// held: the exponent form would read back as another number, a blank field as none.
TEST(FieldValues, IntegersTooWideForTheirColumnAreRefused)
{
    struct Case {
        FieldSpec column;
        FieldType kind;
        std::int64_t value;
        const char* message;  // nullptr: fits
    };
    const Case cases[] = {
        {{"DSW_MAZ", 'N', 12}, ftLargeint, 1234567890123LL, "Value 1234567890123 does not fit in field \"DSW_MAZ\" of 12 characters."},
        {{"DSW_MAZ", 'N', 12}, ftLargeint, 999999999999LL, nullptr},
        {{"DSW_MAZ", 'N', 12}, ftLargeint, -99999999999LL, nullptr},
        {{"DSW_MAZ", 'N', 12}, ftLargeint, -999999999999LL, "Value -999999999999 does not fit in field \"DSW_MAZ\" of 12 characters."},
        {{"DSW_DD", 'N', 2}, ftSmallint, 100, "Value 100 does not fit in field \"DSW_DD\" of 2 characters."},
        {{"DSW_DD", 'N', 2}, ftSmallint, -10, "Value -10 does not fit in field \"DSW_DD\" of 2 characters."},
        {{"DSW_DD", 'N', 2}, ftSmallint, -9, nullptr},
        {{"DSK_NUM", 'N', 5}, ftInteger, 123456, "Value 123456 does not fit in field \"DSK_NUM\" of 5 characters."},
        {{"FLOATN", 'F', 3}, ftInteger, 1000, "Value 1000 does not fit in field \"FLOATN\" of 3 characters."},
        {{"CODE", 'C', 3}, ftLargeint, 1234, "Value 1234 does not fit in field \"CODE\" of 3 characters."},
    };
    for (const Case& c : cases) {
        OneField f(xBaseIII, c.column);
        // Puts a 7 in the last position, so the image holds a known number to compare against
        // after a refused write.
        f.store(std::string(static_cast<std::size_t>(c.column.size - 1), ' ') + "7");
        const std::string before = f.stored();
        // The 64-bit case value is narrowed to the width of the kind under test, and src points at
        // the copy of that width. For 100 and -10 the 16-bit copies keep the value, so the refusal
        // comes from the column width alone.
        const std::int16_t small = static_cast<std::int16_t>(c.value);
        const std::int32_t middle = static_cast<std::int32_t>(c.value);
        const void* src = c.kind == ftSmallint ? static_cast<const void*>(&small)
                          : c.kind == ftInteger ? static_cast<const void*>(&middle)
                                                : static_cast<const void*>(&c.value);
        // Fitting values are read back through the 64-bit kind so the whole case value can be
        // compared. Twelve characters hold 999999999999 and -99999999999, but -999999999999 needs
        // thirteen with its sign.
        if (c.message == nullptr) {
            f.table().setFieldData(0, c.kind, src, f.image(), false);
            std::int64_t read = 0;
            ASSERT_TRUE(f.table().getFieldData(0, ftLargeint, f.image(), &read, false)) << c.value;
            EXPECT_EQ(read, c.value);
            continue;
        }
        try {
            f.table().setFieldData(0, c.kind, src, f.image(), false);
            ADD_FAILURE() << c.value << " stored as \"" << f.stored() << '"';
        } catch (const DbfError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Reached only for refused cases: a failed write must leave the column exactly as the 7
        // set it.
        EXPECT_EQ(f.stored(), before) << c.value;
    }
}

TEST(FieldValues, CharacterFieldsKeepLeadingBlanksAndPadWithBlanks)
{
    OneField f(xBaseIII, {"C", 'C', 5});
    // Five characters for the field plus the terminating NUL.
    char text[6] = {};
    f.store("  ABC");
    ASSERT_TRUE(f.table().getFieldData(0, ftString, f.image(), text, false));
    EXPECT_STREQ(text, "  ABC");
    // Blanks and NULs at the right end the value, so "AB \0 " reads as "AB", while the two leading
    // blanks of "  ABC" were kept above.
    f.store(std::string("AB \0 ", 5));
    ASSERT_TRUE(f.table().getFieldData(0, ftString, f.image(), text, false));
    EXPECT_STREQ(text, "AB");
    f.store("     ");
    // Leaves stale text in the buffer so the next call is seen to empty it, even though it answers
    // that the field has no value.
    std::strcpy(text, "old");
    EXPECT_FALSE(f.table().getFieldData(0, ftString, f.image(), text, false));
    EXPECT_STREQ(text, "") << "an empty field gives the empty string";

    // Writes pad short text with blanks and cut long text at the column width.
    f.table().setFieldData(0, ftString, "AB", f.image(), false);
    EXPECT_EQ(f.stored(), "AB   ");
    f.table().setFieldData(0, ftString, "ABCDEFG", f.image(), false);
    EXPECT_EQ(f.stored(), "ABCDE");
    std::string all;
    for (int b = 0x80; b <= 0x84; ++b) all += static_cast<char>(b);
    f.table().setFieldData(0, ftString, all.c_str(), f.image(), false);
    EXPECT_EQ(f.stored(), all) << "bytes pass untranslated";
    f.table().setFieldData(0, ftString, nullptr, f.image(), false);
    EXPECT_EQ(f.stored(), "     ");

    // The same null write as above, but at level 7 the column is filled with NUL bytes instead of
    // blanks.
    OneField level7(xBaseVII, {"C", 'C', 3});
    level7.table().setFieldData(0, ftString, nullptr, level7.image(), false);
    EXPECT_EQ(level7.stored(), std::string(3, '\0')) << "level 7 empties text with NUL bytes";
}

TEST(FieldValues, LogicalFields)
{
    OneField f(xBaseIII, {"L", 'L', 1});
    // The expected value is 1 or 0 when a value is present and -1 when none is. "?" is not a true
    // letter, so it reads as present and false, while a blank reads as no value.
    const std::pair<const char*, int> cases[] = {{"T", 1}, {"t", 1}, {"Y", 1}, {"y", 1}, {"F", 0}, {"N", 0}, {"?", 0}, {" ", -1}};
    for (const auto& [stored, expected] : cases) {
        f.store(stored);
        // Preset to 7 so that a read which forgot to write would show; the value is only checked
        // when the read reports one.
        std::int16_t value = 7;
        const bool has = f.table().getFieldData(0, ftBoolean, f.image(), &value, false);
        EXPECT_EQ(has, expected >= 0) << stored;
        if (has) EXPECT_EQ(value, expected) << stored;
    }
    const std::int16_t no = 0;
    f.table().setFieldData(0, ftBoolean, &no, f.image(), false);
    EXPECT_EQ(f.stored(), "F");
}

TEST(FieldValues, DateFields)
{
    OneField f(xBaseIII, {"D", 'D', 8});
    double feb29 = 0;
    ASSERT_TRUE(tryEncodeDate(2024, 2, 29, feb29));
    struct Case {
        const char* stored;
        bool hasValue;
        double value;
    };
    // Impossible dates such as 29 February 2023 and "2024AB01" still count as present, with the
    // value 0; only blanks and all zeros count as empty.
    const Case cases[] = {
        {"20240229", true, feb29}, {"20230229", true, 0}, {"        ", false, 0},
        {"19991231", true, 36525}, {"2024AB01", true, 0},
        {"00000000", false, 0},  // how other programs write an empty date
        {"00000101", true, 0},   // year 0 is no year: an impossible date, not an empty one
    };
    for (const Case& c : cases) {
        f.store(c.stored);
        double value = -1;
        EXPECT_EQ(f.table().getFieldData(0, ftDate, f.image(), &value, false), c.hasValue) << c.stored;
        if (c.hasValue) EXPECT_DOUBLE_EQ(value, c.value) << c.stored;
    }
    f.store("20240229");
    std::int32_t day = 0;
    // The last argument true selects the native form: a 32-bit day number written into an int32_t
    // instead of a double.
    ASSERT_TRUE(f.table().getFieldData(0, ftDate, f.image(), &day, true));
    EXPECT_EQ(day, dayNumber({2024, 2, 29})) << "the native form counts from 1 January of year 1";

    double march1 = 0;
    ASSERT_TRUE(tryEncodeDate(2024, 3, 1, march1));
    f.table().setFieldData(0, ftDate, &march1, f.image(), false);
    EXPECT_EQ(f.stored(), "20240301");
    const std::int32_t nativeDay = dayNumber({1, 1, 1});
    // Writing in the native form takes the int32_t day number; the smallest one, for 1 January of
    // year 1, still comes out as eight digits.
    f.table().setFieldData(0, ftDate, &nativeDay, f.image(), true);
    EXPECT_EQ(f.stored(), "00010101");
}

TEST(FieldValues, IntegersAtLevel7AreOrderPreservingAndZeroBytesAreEmpty)
{
    OneField f(xBaseVII, {"I", 'I', 4});
    // Compared byte by byte, the expected images keep the order of their values. INT32_MIN is the
    // one case whose image is all zero bytes, which reads back as empty, so it alone cannot
    // round-trip.
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, std::string("\x80\x00\x00\x00", 4)}, {1, std::string("\x80\x00\x00\x01", 4)},
        {-1, std::string("\x7F\xFF\xFF\xFF", 4)}, {INT32_MIN, std::string("\x00\x00\x00\x00", 4)},
    };
    for (const auto& [value, stored] : cases) {
        f.table().setFieldData(0, ftInteger, &value, f.image(), false);
        EXPECT_EQ(f.stored(), stored) << value;
        std::int32_t back = 99;
        const bool has = f.table().getFieldData(0, ftInteger, f.image(), &back, false);
        if (value == INT32_MIN) {
            EXPECT_FALSE(has) << "four zero bytes read as empty";
        } else {
            ASSERT_TRUE(has);
            EXPECT_EQ(back, value);
        }
    }
    OneField fox(xFoxPro, {"I", 'I', 4});
    const std::int32_t v = -2;
    fox.table().setFieldData(0, ftInteger, &v, fox.image(), false);
    EXPECT_EQ(fox.stored(), std::string("\xFE\xFF\xFF\xFF", 4)) << "FoxPro stores little-endian";
    // At FoxPro level a null source writes an integer that reads back as 0 with a value present,
    // not as an empty field.
    fox.table().setFieldData(0, ftInteger, nullptr, fox.image(), false);
    std::int32_t back = 5;
    EXPECT_TRUE(fox.table().getFieldData(0, ftInteger, fox.image(), &back, false)) << "FoxPro integers always have a value";
    EXPECT_EQ(back, 0);
}

TEST(FieldValues, BinaryTypesRoundTrip)
{
    double stamp = 0;
    ASSERT_TRUE(tryEncodeDate(2019, 7, 4, stamp));
    // Adds the time of day as a fraction of a day: 13 h 5 min 9 s is 47109 of 86400 seconds, plus
    // a quarter second.
    stamp += (13 * 3600 + 5 * 60 + 9) / 86400.0 + 0.25 / 86400.0;  // 13:05:09.250
    struct Case {
        XBaseVersion level;
        char type;
        FieldType kind;
        double value;
    };
    const Case cases[] = {
        {xBaseVII, 'O', ftFloat, -1234.5}, {xBaseVII, 'O', ftFloat, 0},      {xBaseVII, 'O', ftFloat, 7e300},
        {xBaseVII, '@', ftDateTime, stamp}, {xFoxPro, 'T', ftDateTime, stamp}, {xFoxPro, 'B', ftFloat, 3.25},
        {xFoxPro, 'Y', ftCurrency, -12.5},
    };
    for (const Case& c : cases) {
        OneField f(c.level, {"X", c.type, 8});
        f.table().setFieldData(0, c.kind, &c.value, f.image(), false);
        double back = -99;
        ASSERT_TRUE(f.table().getFieldData(0, c.kind, f.image(), &back, false)) << c.type;
        // The tolerance is relative to the value, with a small absolute floor, so both the zero
        // case and the timestamps pass.
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-12 + 1e-9) << c.type;
        // A null source must then clear every binary type here to eight zero bytes.
        f.table().setFieldData(0, c.kind, nullptr, f.image(), false);
        EXPECT_EQ(f.stored(), std::string(8, '\0')) << c.type;
    }
}

TEST(FieldValues, BinaryLayoutsAreThoseOtherProgramsWrite)
{
    OneField order(xBaseVII, {"O", 'O', 8});
    const double one = 1.0;  // stored as the bits of -1.0, big-endian
    order.table().setFieldData(0, ftFloat, &one, order.image(), false);
    EXPECT_EQ(order.stored(), std::string("\xBF\xF0\x00\x00\x00\x00\x00\x00", 8));
    const double minusOne = -1.0;  // every bit of -1.0 inverted
    order.table().setFieldData(0, ftFloat, &minusOne, order.image(), false);
    EXPECT_EQ(order.stored(), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));

    OneField time(xFoxPro, {"T", 'T', 8});
    double noon = 0;
    ASSERT_TRUE(tryEncodeDate(2000, 1, 1, noon));
    noon += 0.5;
    time.table().setFieldData(0, ftDateTime, &noon, time.image(), false);
    EXPECT_EQ(le32(time.stored(), 0), 2451545u) << "Julian day of 1 January 2000";
    // The second four bytes count milliseconds since midnight: half a day is 12 × 3600 × 1000 =
    // 43200000.
    EXPECT_EQ(le32(time.stored(), 4), 43200000u);

    OneField money(xFoxPro, {"Y", 'Y', 8, 4});
    const std::int64_t scaled = 3500000;  // 350.0000
    // ftBCD passes the already scaled 64-bit integer through unchanged, so the stored amount is
    // 3500000 as given.
    money.table().setFieldData(0, ftBCD, &scaled, money.image(), false);
    EXPECT_EQ(le32(money.stored(), 0), 3500000u);
    const double amount = 2.99999;
    // ftCurrency scales a double by the column's four decimals: 2.99999 × 10000 = 29999.9, which
    // is stored as 29999.
    money.table().setFieldData(0, ftCurrency, &amount, money.image(), false);
    EXPECT_EQ(le32(money.stored(), 0), 29999u) << "truncated toward zero";

    OneField stamp(xBaseVII, {"S", '@', 8});
    double day = 0;
    ASSERT_TRUE(tryEncodeDate(1, 1, 1, day));
    stamp.table().setFieldData(0, ftDateTime, &day, stamp.image(), false);
    // 1 January of year 1 at midnight: one day of milliseconds, as a big-endian double.
    EXPECT_EQ(stamp.stored(), std::string("\x41\x94\x99\x70\x00\x00\x00\x00", 8));
}

TEST(FieldValues, FoxProNullFlagsAnswerWhetherAFieldHasAValue)
{
    TempDir dir;
    RawTable raw;
    raw.version = 0x30;
    // Fields A and B each get one bit of the trailing _NullFlags byte, in field order; the flags
    // field itself gets none, hence its -1 below.
    raw.fields = {{"A", 'I', 4, 0, 0x02}, {"B", 'C', 3, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    // One record: the blank first byte, A's four bytes, B's "xyz", then a flags byte with bit 0
    // set, so A is null while B holds a value.
    raw.records = {std::string(" \x05\x00\x00\x00xyz\x01", 9)};
    writeFile(dir.file("t.dbf"), tableBytes(raw));
    auto table = openTable(dir.file("t.dbf"), pfExclusiveOpen);
    ASSERT_NE(table->nullField(), nullptr);
    EXPECT_EQ(table->fieldDefs()[0].nullPosition(), 0);
    EXPECT_EQ(table->fieldDefs()[1].nullPosition(), 1);
    EXPECT_EQ(table->fieldDefs()[2].nullPosition(), -1);
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    // The table has a single record, read here as number 1.
    table->readRecord(1, image.data());
    EXPECT_FALSE(table->getFieldData(0, ftInteger, image.data(), nullptr, false)) << "bit 0 set";
    EXPECT_TRUE(table->getFieldData(1, ftString, image.data(), nullptr, false));
    // A null field becomes the empty FieldValue.
    EXPECT_EQ(readFieldValue(*table, 0, image.data()), FieldValue());

    const std::int32_t seven = 7;
    table->setFieldData(0, ftInteger, &seven, image.data(), false);
    table->setFieldData(1, ftString, nullptr, image.data(), false);
    // Writing a value to A clears its bit and writing null to B sets its bit, leaving only bit 1
    // in the flags byte.
    EXPECT_EQ(image.back(), '\x02') << "bit 0 cleared, bit 1 set";
    // Integer fields come back as 64-bit FieldValues whatever their stored width.
    EXPECT_EQ(readFieldValue(*table, 0, image.data()), FieldValue(std::int64_t{7}));
    EXPECT_EQ(readFieldValue(*table, 1, image.data()), FieldValue());
}

TEST(FieldValues, TypedValuesRoundTripThroughEveryNativeType)
{
    struct Case {
        XBaseVersion level;
        FieldSpec column;
        FieldValue value;
    };
    const Case cases[] = {
        {xBaseIII, {"C", 'C', 10}, std::string("text")},
        {xBaseIII, {"N", 'N', 4}, std::int64_t{-123}},
        {xBaseIII, {"N", 'N', 7}, std::int64_t{1234567}},
        {xBaseIII, {"N", 'N', 15}, std::int64_t{123456789012345}},
        {xBaseIII, {"N", 'N', 10, 3}, 3.125},
        {xBaseIV, {"F", 'F', 20, 18}, 0.125},
        {xBaseIII, {"L", 'L', 1}, true},
        {xBaseIII, {"D", 'D', 8}, CalendarDate{2024, 12, 31}},
        {xBaseIII, {"M", 'M', 10}, std::int64_t{42}},
        {xFoxPro, {"M", 'M', 4}, std::int64_t{42}},
        {xFoxPro, {"I", 'I', 4}, std::int64_t{-5}},
        {xFoxPro, {"Y", 'Y', 8, 4}, CurrencyValue{-1234567}},
        {xFoxPro, {"T", 'T', 8}, DateTimeValue{{2019, 3, 2}, {23, 59, 58, 0}}},
        {xFoxPro, {"B", 'B', 8}, 2.5},
        {xBaseVII, {"I", 'I', 4}, std::int64_t{0}},
        {xBaseVII, {"A", '+', 4}, std::int64_t{17}},
        {xBaseVII, {"O", 'O', 8}, -0.75},
        {xBaseVII, {"S", '@', 8}, DateTimeValue{{1999, 12, 31}, {12, 0, 1, 500}}},
    };
    for (const Case& c : cases) {
        OneField f(c.level, c.column);
        // Writes the typed value and reads it back, which must give the same value; then the empty
        // value is written over it.
        writeFieldValue(f.table(), 0, c.value, f.image());
        EXPECT_EQ(readFieldValue(f.table(), 0, f.image()), c.value) << c.column.type << " at " << c.level;
        writeFieldValue(f.table(), 0, FieldValue(), f.image());
        // FoxPro I, Y and B fields have no empty form (see the integer test above), so after the
        // empty write they are not expected to read as empty.
        if (c.level != xFoxPro || (c.column.type != 'I' && c.column.type != 'Y' && c.column.type != 'B'))
            EXPECT_EQ(readFieldValue(f.table(), 0, f.image()), FieldValue()) << c.column.type << " emptied";
    }
}

TEST(FieldValues, TypedValuesOfTheWrongKindAreRefused)
{
    OneField number(xBaseIII, {"N", 'N', 4});
    // A string into a numeric field, 40000 into four characters, 1.5 into a column with no
    // decimals and a date that does not exist are each refused with DbfError rather than
    // converted.
    EXPECT_THROW(writeFieldValue(number.table(), 0, std::string("12"), number.image()), DbfError);
    EXPECT_THROW(writeFieldValue(number.table(), 0, std::int64_t{40000}, number.image()), DbfError);
    EXPECT_THROW(writeFieldValue(number.table(), 0, 1.5, number.image()), DbfError);
    OneField date(xBaseIII, {"D", 'D', 8});
    EXPECT_THROW(writeFieldValue(date.table(), 0, CalendarDate{2023, 2, 29}, date.image()), DbfError);
}

}  // namespace
}  // namespace dbf
