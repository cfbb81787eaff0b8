// The integer conversion the national code check (and the date parser) rest on, and the
// national code check itself: check digit by remainder class, the rejected patterned codes, and
// the texts that only the integer conversion lets through.
#include "codecs/integer_text.h"
#include "codecs/national_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using namespace codecs;

namespace {

TEST(IntegerText, ReadsBlanksSignDecimalAndHexadecimal)
{
    struct Case { std::string_view text; std::optional<std::int64_t> value; };
    const Case cases[] = {
        {"0", 0}, {"123", 123}, {"00012", 12}, {"   42", 42}, {"+7", 7}, {"-7", -7},
        {"$FF", 255}, {"x1a", 26}, {"X1A", 26}, {"0x10", 16}, {"0X10", 16}, {"-$10", -16}, {"+0xff", 255},
        {"$0000000000000000001", 1},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"$FFFFFFFFFFFFFFFF", -1},               // hexadecimal fills all 64 bits
        {"9223372036854775808", std::nullopt},   // beyond the range
        {"-9223372036854775809", std::nullopt},
        {"$10000000000000000", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"$", std::nullopt}, {"x", std::nullopt}, {"0x", std::nullopt}, {"12 ", std::nullopt},
        {"1 2", std::nullopt}, {"- 5", std::nullopt}, {"\t1", std::nullopt}, {"1e3", std::nullopt},
        {"--1", std::nullopt}, {"+-1", std::nullopt}, {"$0x1", std::nullopt}, {"0xg", std::nullopt},
        {"12a", std::nullopt}, {"\xDB\xB1", std::nullopt},   // a Persian digit is no digit here
        {std::string_view("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt64(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntegerText, ThirtyTwoBitRange)
{
    struct Case { std::string_view text; std::optional<std::int32_t> value; };
    const Case cases[] = {
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"$FFFFFFFF", -1}, {"$80000000", std::numeric_limits<std::int32_t>::min()}, {"$100000000", std::nullopt},
        {"1399", 1399}, {"ab", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << '"' << c.text << '"';
}

TEST(NationalCode, SwitchedOffEverythingPasses)
{
    for (std::string_view text : {"", "abc", "0000000000", "123"}) EXPECT_TRUE(isValidNationalCode(text, false)) << text;
}

// One valid code for each remainder of the weighted sum; the same code with any other last
// digit is invalid.
TEST(NationalCode, CheckDigitFollowsTheRemainder)
{
    const std::string_view validCodes[] = {
        "9074833780",  // remainder 0: check digit 0
        "3040119801",  // remainder 1: check digit 1
        "3982597919", "1290404798", "4834352617", "9441177156", "9470900545",
        "9589693504", "8762328603", "2734646862", "5266786981",  // remainders 2..10: 11 - r
    };
    for (std::string_view code : validCodes) {
        EXPECT_TRUE(isValidNationalCode(code, true)) << code;
        for (char last = '0'; last <= '9'; ++last) {
            if (last == code.back()) continue;
            std::string other(code);
            other.back() = last;
            EXPECT_FALSE(isValidNationalCode(other, true)) << other;
        }
    }
}

TEST(NationalCode, RejectsWrongLengthsPatternsAndNonNumbers)
{
    const std::string_view invalid[] = {
        "", "907483378", "90748337800", "0000000000", "1111111111", "2222222222", "3333333333",
        "4444444444", "5555555555", "6666666666", "7777777777", "8888888888", "9999999999",
        "0123456789", "9876543210",
        // these pass the check digit rule but are no integers
        "9458 07302", "224a538323", "08641984a0", "9074833780 ", "\xDB\xB9\xDB\xB0\xDB\xB7\xDB\xB4\xDB\xB8",
    };
    for (std::string_view text : invalid) EXPECT_FALSE(isValidNationalCode(text, true)) << '"' << text << '"';
}

// A leading blank, a sign or a hexadecimal prefix passes the integer test and is then weighed by
// its code: a blank counts -16, a minus sign -3, an 'x' 72.
TEST(NationalCode, PrefixesTheIntegerTestAllowsAreWeighedByTheirCodes)
{
    struct Case { std::string_view text; bool valid; };
    const Case cases[] = {
        {" 000871090", true},    // negative sum, remainder exactly 0, final 0
        {"-000791900", true},
        {"+000871090", true},    // '+' counts -5
        {" 000871091", false},
        {"-000000019", false},   // sum -28: a remainder below 0 never matches a digit
        {"0x9E3779B1", true},    // sum 1011, remainder 10, check 1
        {"$09E3779B1", true},
        {"0x9E3779B2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidNationalCode(c.text, true), c.valid) << '"' << c.text << '"';
}

}  // namespace
