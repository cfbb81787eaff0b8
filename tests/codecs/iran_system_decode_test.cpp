// Reading stored Iran System bytes back as text: the glyph table, the word-ending blanks, the
// number and Latin runs with their separators, mirrored parentheses and copied bytes.
#include "codecs/iran_system.h"

#include <gtest/gtest.h>

#include <string>

using codecs::iranSystemToUnicode;

namespace {

struct DecodeCase {
    std::string_view stored;
    std::string_view text;
};

TEST(IranSystemDecode, StoredValuesReadInLogicalOrder)
{
    const DecodeCase cases[] = {
        {"", ""},
        {std::string_view("\0\xFF\0\xFF", 4), ""},                // only dropped bytes
        {"\xF4\x91\xF3\xA8", "سلام"},                             // final meem .. initial seen
        {"\xA8\xF3\x91\xF4", "م الس"},                            // final meem now followed by a letter
        {"\xFC\xF7\x90\xA4\xFE\x90", "ايراني"},
        {"\xF2", "لا"},                                            // the ligature gives two letters
        {"\x91\xF3", "لا"},
        {"\x8D\xF4", "م آ"},                                      // 141 > 138: the words are split
        {"\x8A\xF4", "م،"},                                       // 138 is not above 138
        {std::string_view("\xF4\x91\xF3\xA8\x00", 5), "سلام"},
        {"\xF4\x91\xF3\xA8  ", "  سلام"},                         // stored trailing blanks lead
        {"\xA8\xC4\xF5", "م-س"},                                   // 196 inside a Persian run
        {"\xA8\xC4\xF4", "م -س"},
        {"\x28\xF4\x91\xF3\xA8\x29", "(سلام)"},
        {"\x20\x41\x42\x43\xF4\x91\xF3\xA8", "سلام ABC"},
        {"\xF4\x91\xF3\xA8\x20\x41\x42\x43", " ABCسلام"},
        {"\xA3\xA1\x8D\xF4", "م آخذ"},
    };
    for (const auto& c : cases) EXPECT_EQ(iranSystemToUnicode(c.stored), c.text) << c.text;
    // Value after value into one string, each replacing what the last one left.
    std::string out;
    for (const auto& c : cases) {
        iranSystemToUnicode(c.stored, out);
        EXPECT_EQ(out, c.text) << c.text;
    }
}

TEST(IranSystemDecode, NumberRunsKeepTheirOrderAndSeparators)
{
    const DecodeCase cases[] = {
        {"\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81", "1399/05/01"},
        {"\x2E\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81", "1399/05/01."},
        {"\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81\x2E", ".1399/05/01"},
        {"\xC4\x85", "-5"},                   // the hyphen is taken last but is no separator
        {"\x2D\x85", "-5"},                   // ASCII hyphen: a number run of its own, then 5
        {"\x2E\x81\x82\x83", "123."},
        {"\x81\x82\x83\x2D", "-123"},
        {"\x81\x82\x2F", "/12"},
        {"\x2F\x81\x82", "12/"},
        {"/", "/"},
        {"\x81\x82\x2C\x80\x80\x80", "000,12"},  // the comma is copied between two runs
        {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89", "0123456789"},
        {"\xF4\x91\xF3\xA8\x20\x81\x82\x83", "123 سلام"},
    };
    for (const auto& c : cases) EXPECT_EQ(iranSystemToUnicode(c.stored), c.text) << c.text;
}

TEST(IranSystemDecode, LatinRunsKeepTheirOrder)
{
    const DecodeCase cases[] = {
        {"ABC DEF", "ABC DEF"},
        {"-ABC", "ABC-"},                  // hyphen visually left, taken last
        {"ABC-", "-ABC"},                  // hyphen met first forms a number run of its own
        {"123abc", "123abc"},
        {"A\xC4" "B", "A-B"},
        {"\x28\x41\x42\x29", "(AB)"},      // reversed and mirrored: the same four characters
        {"a!b", "b!a"},                    // '!' is copied and splits two runs
        {"\x28\x28\x29", "())"},
    };
    for (const auto& c : cases) EXPECT_EQ(iranSystemToUnicode(c.stored), c.text) << c.text;
}

TEST(IranSystemDecode, ControlBytesAndPunctuationAreCopiedInScanOrder)
{
    const DecodeCase cases[] = {
        {"\r\n", "\n\r"},                  // a stored CR LF comes out as LF CR
        {"\x01\x1F;:?@{|}~\x7F", "\x7F~}|{@?:;\x1F\x01"},
        {"AB\r\nCD", "CD\n\rAB"},          // lines come out in reverse order
    };
    for (const auto& c : cases) EXPECT_EQ(iranSystemToUnicode(c.stored), c.text);
}

// Each glyph byte alone gives the character of its letter, whatever the form; the blanks of
// the DOS screen give spaces and its horizontal line a hyphen.
TEST(IranSystemDecode, EveryGlyphByteGivesItsLetter)
{
    const std::string expected = std::string("،ـ؟آئءااببپپتتثثججچچححخخدذرزژسسششصصضضط") +
                                 std::string(20, ' ') + "-" + std::string(27, ' ') +
                                 "ظععععغغغغففققككگگللالممننوهههييي";
    std::string decoded;
    for (int b = 138; b <= 254; ++b) decoded += iranSystemToUnicode(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(decoded, expected);
}

// The Iran System digits decode to ASCII digits whatever surrounds them.
TEST(IranSystemDecode, DigitBytesAreDigits)
{
    for (int digit = 0; digit < 10; ++digit) {
        const std::string stored(1, static_cast<char>(128 + digit));
        EXPECT_EQ(iranSystemToUnicode(stored), std::string(1, static_cast<char>('0' + digit)));
    }
}

}  // namespace
