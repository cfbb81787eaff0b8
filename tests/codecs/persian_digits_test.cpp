// Typed Persian and Arabic-Indic digits folded to ASCII digits: every digit of both ranges, the
// characters just outside them, and text around them (letters, Latin, malformed bytes) kept.
#include "codecs/persian_digits.h"

#include <gtest/gtest.h>

using namespace codecs;

namespace {

TEST(PersianDigits, EveryDigitOfBothRangesAndNothingBesideThem)
{
    for (char32_t d = 0; d < 10; ++d) {
        EXPECT_EQ(foldPersianDigit(0x06F0 + d), U'0' + d);
        EXPECT_EQ(foldPersianDigit(0x0660 + d), U'0' + d);
    }
    for (const char32_t other : {U'0', U'9', U'a', char32_t{0x06EF}, char32_t{0x06FA}, char32_t{0x065F},
                                 char32_t{0x066A}, char32_t{0x0628}, char32_t{0x1D7CE}})
        EXPECT_EQ(foldPersianDigit(other), other);
}

TEST(PersianDigits, TextKeepsEverythingButTheDigits)
{
    struct Case { std::string_view typed; std::string_view folded; };
    const Case cases[] = {
        {"", ""},
        {"1399/01/15", "1399/01/15"},
        {"\xDB\xB1\xDB\xB3\xDB\xB9\xDB\xB9/\xDB\xB0\xDB\xB1", "1399/01"},           // Persian
        {"\xD9\xA0\xD9\xA5\xD9\xA9", "059"},                                        // Arabic-Indic
        {"\xD8\xB9\xD9\x84\xDB\x8C \xDB\xB4\xDB\xB2", "\xD8\xB9\xD9\x84\xDB\x8C 42"},  // a name keeps its letters
        {"\xDB\xAF\xDB\xBA", "\xDB\xAF\xDB\xBA"},                                   // beside the range
        {"\xDB" "7", "\xDB" "7"},                                                   // cut-off lead byte
        {"\xB1\xDB\xB1\xFF", "\xB1" "1\xFF"},                                       // stray bytes around a digit
        {"\xDB", "\xDB"},
    };
    for (const Case& c : cases) EXPECT_EQ(foldPersianDigits(c.typed), c.folded) << c.typed;
}

TEST(PersianDigits, PrintedDigitsFoldBackToTheNumber)
{
    struct Case { std::string_view ascii; std::string_view persian; };
    const Case cases[] = {
        {"", ""},
        {"0123456789", "\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9"},
        {"-15,000", "-\u06F1\u06F5,\u06F0\u06F0\u06F0"},
        {"صفحه 2 از 10", "صفحه \u06F2 از \u06F1\u06F0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toPersianDigits(c.ascii), c.persian) << c.ascii;
        EXPECT_EQ(foldPersianDigits(toPersianDigits(c.ascii)), c.ascii);
    }
}

}  // namespace
