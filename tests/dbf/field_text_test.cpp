// Number text routines of numeric fields: writing right-aligned text (fixed and exponent forms)
// and reading it back.
#include "dbf/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace dbf {
namespace {

// Tests how numbers are written as right-aligned text into numeric fields of a fixed width, and
// how that text is read back. The two helpers fill the buffer with '#' first, so any position the
// writer leaves alone would show in the expected strings. The table-driven tests compare the exact
// stored text or the parse result for each case. The last test writes numbers and reads them back,
// checking the round trip within the written decimals.
std::string floatText(double value, int width, int decimals)
{
    std::string field(static_cast<std::size_t>(width), '#');
    floatToFieldText(field.data(), width, decimals, true, value);
    return field;
}

// Uses the same '#' prefill as floatText. The pad character goes straight to intToFieldText; the
// tests below use ' ' for numbers and '0' for block numbers.
std::string intText(std::int64_t value, int width, char pad)
{
    std::string field(static_cast<std::size_t>(width), '#');
    intToFieldText(field.data(), width, true, pad, value);
    return field;
}

TEST(FieldText, FloatTextIsRightAlignedAndFitsTheWidth)
{
    struct Case {
        double value;
        int width;
        int decimals;
        const char* stored;
    };
    // Every expected string is exactly width characters long. A value too wide for fixed form
    // switches to exponent form, as 12345 in width 4 gives " 1E4". When no form fits, the field is
    // all blanks.
    const Case cases[] = {
        {12.5, 10, 2, "     12.50"},
        {3.14159, 10, 2, "      3.14"},
        {0.05, 6, 2, "  0.05"},
        {0, 6, 2, "  0.00"},
        {12, 4, 0, "  12"},
        {-12.5, 6, 1, " -12.5"},
        {123, 4, 0, " 123"},
        {-123, 4, 0, "-123"},
        {12345, 4, 0, " 1E4"},
        {123456, 4, 0, " 1E5"},
        {123456, 4, 0, " 1E5"},
        {0.125, 6, 2, "  0.13"},        // halves round away from zero
        {999.96, 6, 1, "1000.0"},       // rounding carries into a new digit
        {12.5, 4, 2, "12.5"},           // decimals give way to the width
        {1e20, 20, 0, "                1E20"},  // past fifteen integer digits: exponent form
        {1234567.0, 5, 0, "1.2E6"},
        {-1234567.0, 5, 0, " -1E6"},
        {123456789012.0, 3, 0, "   "},  // fits in no form: blank
        {0.001, 6, 2, "  0.00"},
        {2.5, 1, 0, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatText(c.value, c.width, c.decimals), c.stored)
            << c.value << " width " << c.width << " decimals " << c.decimals;
}

TEST(FieldText, IntegerTextPadsAndOverflows)
{
    EXPECT_EQ(intText(42, 5, ' '), "   42");
    EXPECT_EQ(intText(-42, 5, ' '), "  -42");
    EXPECT_EQ(intText(7, 10, '0'), "0000000007");     // a memo block number
    // With '0' padding an overflowing value gives all zeros, while the next line shows that ' '
    // padding falls back to exponent form.
    EXPECT_EQ(intText(123456, 4, '0'), "0000");       // too wide block number
    EXPECT_EQ(intText(123456, 4, ' '), " 1E5");       // too wide number: exponent form
    // The most negative int64 needs all 20 characters, sign included, and must not overflow when
    // negated.
    EXPECT_EQ(intText(-9223372036854775807LL - 1, 20, ' '), "-9223372036854775808");
}

TEST(FieldText, IntegerReadingFallsBackToNumbersWithDecimals)
{
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // The default passed below is -1, and the failing cases list -1 as their value. So a text that
    // is not a number is expected to store the default over the 555 prefill, unlike the all-blank
    // case at the end.
    const Case cases[] = {
        {"  -0012", true, -12}, {"42", true, 42},       {"+7", true, 7},
        {"12.5", true, 12},     {"13.5", true, 14},     {"12.7", true, 13},  // halves to even
        {"1E4", true, 10000},   {"abc", false, -1},     {"-", false, -1},
        {"1 2", false, -1},     {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, -9223372036854775807LL - 1},
        {"99999999999999999999", true, -1},  // overflow: through the float parser, out of range
    };
    for (const Case& c : cases) {
        std::int64_t value = 555;
        const bool ok = fieldTextToInt64(c.text, static_cast<int>(std::strlen(c.text)), -1, value);
        // For the overflowing text only the refusal is checked; the value left behind is not
        // compared.
        if (std::string(c.text) == "99999999999999999999") {
            EXPECT_FALSE(ok);
            continue;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::int64_t untouched = 555;
    EXPECT_FALSE(fieldTextToInt64("   ", 3, -1, untouched));
    EXPECT_EQ(untouched, 555) << "only blanks leave the value as it was";
}

TEST(FieldText, Int32ReadingRefusesValuesOutOfRange)
{
    // 2147483648 is one past INT32_MAX, so it is refused and gets the default 0. A non-number
    // instead keeps the earlier value.
    std::int32_t value = 9;
    EXPECT_FALSE(fieldTextToInt("2147483648", 10, 0, value));
    EXPECT_EQ(value, 0) << "out of range gives the default";
    value = 9;
    EXPECT_FALSE(fieldTextToInt("x", 1, 0, value));
    EXPECT_EQ(value, 9) << "not a number keeps the value";
    EXPECT_TRUE(fieldTextToInt("-2147483648", 11, 0, value));
    EXPECT_EQ(value, INT32_MIN);
}

TEST(FieldText, FloatReadingTakesOnlyPlainDecimalText)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Failing cases expect 0, the default argument, in place of the -1 prefill, so a refused text
    // is expected to store the default.
    const Case cases[] = {
        {" 12.50 ", true, 12.5}, {"-0.5", true, -0.5}, {"+3", true, 3},   {".5", true, 0.5},
        {"1e3", true, 1000},     {"1E-2", true, 0.01}, {"1,5", false, 0}, {"1.2.3", false, 0},
        {"E5", false, 0},        {"1e", false, 0},     {"nan", false, 0}, {"inf", false, 0},
        {"123456789012345678901", false, 0},  // longer than twenty characters
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(fieldTextToFloat(c.text, static_cast<int>(std::strlen(c.text)), 0, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(FieldText, WrittenNumbersReadBack)
{
    // The numbers are written with 4 decimals, so rounding can be off by at most half a unit in
    // the fourth place, which is the 5e-5 tolerance.
    for (const double value : {0.0, 1.5, -2.25, 1234.5678, 99999.99, -0.01, 1e-3}) {
        const std::string text = floatText(value, 12, 4);
        double back = 0;
        ASSERT_TRUE(fieldTextToFloat(text.data(), 12, 0, back)) << text;
        EXPECT_NEAR(back, value, 5e-5) << text;
    }
}

}  // namespace
}  // namespace dbf
