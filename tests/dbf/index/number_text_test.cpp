// STR's number text, ROUND and VAL.
#include "dbf/index/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dbf::index {
namespace {

TEST(NumberText, FormatNumber)
{
    struct Case {
        double value;
        int length;
        int decimals;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The expected texts pin the formatting rules: text is right-aligned in length, too many
    // decimals are cut to fit (123.456 needs 6 for two decimals, so length 5 keeps one, "123.5",
    // and length 3 keeps none), and overflow, infinity or NaN fill the width with '*'.
    const Case cases[] = {
        {42, 10, 0, "        42"},
        {1234.5, 10, 2, "   1234.50"},
        {2.675, 6, 2, "  2.68"},  // the double lies just below 2.675; the user typed 2.675
        {1.005, 5, 2, " 1.01"},
        {-2.5, 3, 0, " -3"},
        {0.5, 1, 0, "1"},
        {-0.4, 3, 0, "  0"},
        {0.05, 4, 1, " 0.1"},
        {0.001, 6, 2, "  0.00"},
        {123.456, 5, 2, "123.5"},
        {123.456, 3, 2, "123"},
        {999.9, 3, 1, "***"},  // rounds up to 1000
        {12345, 4, 0, "****"},
        {1e20, 21, 0, "100000000000000000000"},
        {-1e20, 21, 0, "*********************"},
        {1.5, 4, 9, "1.50"},
        {inf, 3, 0, "***"},
        {std::nan(""), 2, 0, "**"},
    };
    // Streaming the inputs after each check names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.length, c.decimals), c.text)
            << c.value << " " << c.length << " " << c.decimals;
}

TEST(NumberText, RoundNumber)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // Halves round away from zero, and negative decimals round left of the point: 1250 at -2 gives
    // 1300. Exact double equality means 0.1 + 0.2 at one decimal must give the same double as 0.3.
    const Case cases[] = {
        {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {2.5, 0, 3},       {-2.5, 0, -3},     {1234.5, -2, 1200},
        {1250, -2, 1300}, {49, -2, 0},        {0.1 + 0.2, 1, 0.3}, {1e300, 2, 1e300}, {7, 400, 7},
        {5e-324, 2, 0},   {123.456, 10, 123.456},
    };
    for (const Case& c : cases) EXPECT_EQ(roundNumber(c.value, c.decimals), c.rounded) << c.value << " " << c.decimals;
    // A negative value that rounds to zero must come back as +0, not -0.
    EXPECT_FALSE(std::signbit(roundNumber(-0.001, 1)));
}

TEST(NumberText, ParseLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // Only a leading sign, digits and one point are read, so a comma or exponent ends the number.
    // A sign apart from its digits, or no digits at all, gives 0.
    const Case cases[] = {
        {"123", 123}, {"  -12.5kg", -12.5}, {"+7", 7}, {".5", 0.5}, {"5.", 5},    {"1,5", 1},
        {"", 0},      {"abc", 0},           {"-", 0},  {"- 5", 0},  {"  ", 0},    {"00042", 42},
        {"1e3", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace dbf::index
