// Code page conversion: known characters of the pages the engine meets, replacement of what a
// page lacks, malformed UTF-8, whole-page round trips, double-byte pages through iconv, long
// texts, concurrent use, and agreement with Python's independent codec tables.
#include "codecs/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace codecs;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string allBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(CodePage, AvailabilityFollowsIconvAndOurOwnTable)
{
    for (unsigned page : {720u, 1256u, 437u, 850u, 852u, 866u, 1250u, 1251u, 1252u, 936u})
        EXPECT_TRUE(isCodePageAvailable(page)) << page;
    // 0 stands for "none" in a table header; 620 and 895 are DOS pages glibc does not carry.
    for (unsigned page : {0u, 620u, 895u, 65001u, 4294967295u})
        EXPECT_FALSE(isCodePageAvailable(page)) << page;
}

TEST(CodePage, DecodesAndEncodesKnownCharacters)
{
    struct Case { unsigned page; std::string_view bytes; std::string_view text; };
    const Case cases[] = {
        {1256, "\xC7\xED\xD1\xC7\xE4\xED", "ايراني"},
        {1256, "\x98\x81\x8D\x8E\x90", "کپچژگ"},
        {1256, "\x80\xA1\xBF", "€،؟"},
        {720, "\x9F\xA0\xA1\xAB\xE8\xEF", "ابةسكي"},   // our own table
        {720, "\xB0\xDB\xFF", "░█\u00A0"},
        {437, "\x82\x9C\xC9\xE1", "é£╔ß"},
        {850, "\xD5\x9B\xB8", "ıø©"},
        {866, "\x80\xA0\xEF", "Аая"},
        {1250, "\x8A\xB9\xE8", "Šąč"},
        {1251, "\xC0\xFF\xA8", "АяЁ"},
        {1252, "\x80\xE9\xDF", "€éß"},
        {936, "\xC4\xE3\xBA\xC3", "你好"},               // double-byte, through iconv
        {932, "\x82\xA0\x83\x41", "あア"},
        {1256, "plain ASCII 0-9\r\n", "plain ASCII 0-9\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeCodePage(c.bytes, c.page), c.text) << c.page << " " << c.text;
        EXPECT_EQ(encodeCodePage(c.text, c.page), c.bytes) << c.page << " " << c.text;
    }
}

TEST(CodePage, MissingCharactersAndMalformedInputAreReplaced)
{
    struct EncodeCase { unsigned page; std::string_view text; std::string_view bytes; };
    const EncodeCase encodeCases[] = {
        {1256, "\u06CC\u06F1", "??"},        // Farsi yeh and Persian digit one: not in 1256
        {1252, "aب€", "a?\x80"},
        {437, "x\u20ACy", "x?y"},
        {720, "\u06A9", "?"},                // keheh: not in the DOS page
        {936, "a\u0628b", "a?b"},            // Arabic in a Chinese page, through iconv
        {1256, "a\xFF" "b", "a?b"},           // a byte that starts no UTF-8 sequence
        {1256, "\xC3", "?"},                  // cut off at the end
        {1256, "\xC0\xAF", "??"},             // overlong '/'
        {1256, "\xED\xA0\x80", "???"},        // a UTF-16 surrogate
        {936, "\xE4\xBD\xA0\xFF\xE5\xA5\xBD", "\xC4\xE3?\xBA\xC3"},
    };
    for (const auto& c : encodeCases)
        EXPECT_EQ(encodeCodePage(c.text, c.page), c.bytes) << c.page << " " << c.text;

    struct DecodeCase { unsigned page; std::string_view bytes; std::string text; };
    const DecodeCase decodeCases[] = {
        {1252, "a\x81z", "a" + kReplacement + "z"},      // 0x81 has no character in 1252
        {1253, "\xAA", kReplacement},
        {936, "a\xC4", "a" + kReplacement},              // a lead byte cut off by the end
        {936, "\xC4\xE3\xFF\xBA\xC3", "你" + kReplacement + "好"},
    };
    for (const auto& c : decodeCases)
        EXPECT_EQ(decodeCodePage(c.bytes, c.page), c.text) << c.page;
}

TEST(CodePage, EveryByteOfTheListPagesSurvivesARoundTrip)
{
    // 1256 (the program's own page) and 720 (its DOS page) define all 256 byte values.
    for (unsigned page : {1256u, 720u}) {
        const std::string text = decodeCodePage(allBytes(), page);
        EXPECT_EQ(text.find(kReplacement), std::string::npos) << page;
        EXPECT_EQ(encodeCodePage(text, page), allBytes()) << page;
    }
    // Elsewhere every byte that has a character comes back as itself.
    for (unsigned page : {437u, 850u, 852u, 866u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1257u}) {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string text = decodeCodePage(byte, page);
            if (text != kReplacement) {
                EXPECT_EQ(encodeCodePage(text, page), byte) << page << " " << b;
            }
        }
    }
}

TEST(CodePage, UnavailablePagesAndEqualPagesLeaveBytesUnchanged)
{
    const std::string bytes = allBytes();
    EXPECT_EQ(decodeCodePage(bytes, 620), bytes);
    EXPECT_EQ(encodeCodePage(bytes, 620), bytes);
    EXPECT_EQ(recodeCodePage(bytes, 620, 1256), bytes);
    EXPECT_EQ(recodeCodePage(bytes, 1256, 0), bytes);
    // 0x81 has no character in 1252, yet a copy within one page keeps it.
    EXPECT_EQ(recodeCodePage(bytes, 1252, 1252), bytes);
}

TEST(CodePage, RecodesThroughUnicode)
{
    struct Case { unsigned from; unsigned to; std::string_view in; std::string_view out; };
    const Case cases[] = {
        {720, 1256, "\x9F\xA0\xAB\xE8 12", "\xC7\xC8\xD3\xDF 12"},  // DOS Arabic to Windows Arabic
        {1256, 720, "\xC7\xC8\xD3\xDF", "\x9F\xA0\xAB\xE8"},
        {1256, 720, "\x98\x81", "??"},                                 // keheh and peh: not in 720
        {437, 1256, "\xC9\xCD\x82", "??\xE9"},                         // box drawing has no 1256 byte
        {1252, 437, "\x81", "?"},                                      // undefined in the source page
        {1251, 866, "\xC0\xE0", "\x80\xA0"},
        {936, 1252, "a\xC4\xE3", "a?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recodeCodePage(c.in, c.from, c.to), c.out) << c.from << "->" << c.to;
}

TEST(CodePage, ConvertsWholeLongTexts)
{
    std::string bytes;
    while (bytes.size() < 1'000'000) bytes += allBytes();
    const std::string text = decodeCodePage(bytes, 1256);
    EXPECT_GT(text.size(), bytes.size());
    EXPECT_EQ(encodeCodePage(text, 1256), bytes);

    std::string chinese;
    for (int i = 0; i < 100'000; ++i) chinese += "\xC4\xE3\xBA\xC3";
    EXPECT_EQ(encodeCodePage(decodeCodePage(chinese, 936), 936), chinese);
}

// Field after field into one string: each conversion replaces what the last one left, on a page
// whose bytes below 0x80 are ASCII, one where they are not all (864 has an Arabic percent sign
// at 0x25), one converted through iconv, and one that cannot be converted at all.
TEST(CodePage, DecodesIntoAStringKeptFromCallToCall)
{
    struct Case { unsigned page; std::string_view bytes; std::string_view text; };
    const Case cases[] = {
        {1256, "a long run of ASCII text, then \xC7\xED\xD1\xC7\xE4\xED and ASCII again", "a long run of ASCII text, then ايراني and ASCII again"},
        {1256, "", ""},
        {1256, "12", "12"},
        {1256, "\xC7", "ا"},
        {864, "50%", "50\u066A"},
        {864, "\x80%a", "\u00B0\u066Aa"},
        {1252, "plain", "plain"},
        {936, "\xC4\xE3" "ab", "你ab"},
        {620, "\xC4\xE3" "ab", "\xC4\xE3" "ab"},
        {1256, "x", "x"},
    };
    std::string out;
    for (const auto& c : cases) {
        decodeCodePage(c.bytes, c.page, out);
        EXPECT_EQ(out, c.text) << c.page << " " << c.text;
        EXPECT_EQ(decodeCodePage(c.bytes, c.page), c.text) << c.page << " " << c.text;
    }
}

TEST(CodePage, ThreadsConvertAtTheSameTime)
{
    std::string gbk;
    for (int i = 0; i < 2000; ++i) gbk += "\xC4\xE3\xBA\xC3 ";
    std::string arabic;
    for (int i = 0; i < 2000; ++i) arabic += "\xC7\xED\xD1\xC7\xE4\xED ";
    const std::string gbkText = decodeCodePage(gbk, 936);
    const std::string arabicText = decodeCodePage(arabic, 1256);

    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // Each thread also opens pages the others have not touched yet.
                const unsigned fresh = t % 2 ? 1250u + static_cast<unsigned>(round % 8) : 850u;
                if (decodeCodePage("A", fresh) != "A") ++failures[t];
                if (decodeCodePage(gbk, 936) != gbkText || encodeCodePage(gbkText, 936) != gbk) ++failures[t];
                if (recodeCodePage(arabic, 1256, 1256) != arabic || encodeCodePage(arabicText, 1256) != arabic)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

// Python's codecs are tables of their own, independent of glibc's; where both define a page they
// must give the same character for every byte. For 720 this checks our table against its source.
TEST(CodePage, AgreesWithPythonCodecTables)
{
    const char* command =
        "/usr/bin/python3 -c \"\n"
        "for cp in (720, 1256, 437, 850, 866, 1250, 1251, 1252):\n"
        "    row = []\n"
        "    for b in range(256):\n"
        "        try: row.append('%x' % ord(bytes([b]).decode('cp%d' % cp)))\n"
        "        except UnicodeDecodeError: row.append('fffd')\n"
        "    print(cp, ' '.join(row))\n"
        "\" 2>/dev/null";
    FILE* pipe = popen(command, "r");
    if (!pipe) GTEST_SKIP() << "python3 is not available";
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    if (pclose(pipe) != 0 || output.empty()) GTEST_SKIP() << "python3 is not available";

    std::istringstream lines(output);
    int pages = 0;
    for (unsigned page; lines >> page; ++pages) {
        for (int b = 0; b < 256; ++b) {
            std::string hex;
            lines >> hex;
            std::string expected;
            const char32_t code = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
            // UTF-8 of the code point, written out by hand to stay independent of the codec.
            if (code < 0x80) {
                expected += static_cast<char>(code);
            } else if (code < 0x800) {
                expected += static_cast<char>(0xC0 | (code >> 6));
                expected += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                expected += static_cast<char>(0xE0 | (code >> 12));
                expected += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                expected += static_cast<char>(0x80 | (code & 0x3F));
            }
            EXPECT_EQ(decodeCodePage(std::string(1, static_cast<char>(b)), page), expected)
                << "page " << page << " byte " << b;
        }
    }
    EXPECT_EQ(pages, 8);
}

}  // namespace
