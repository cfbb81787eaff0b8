// Writing text as Iran System bytes: the letters' contextual glyphs, visual order with number and
// Latin runs, mirrored parentheses, lines, the folded letters and digits, and the round trip
// through the decoder for the texts a clerk types.
#include "codecs/iran_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using codecs::firstCharacterOutsideIranSystem;
using codecs::iranSystemToUnicode;
using codecs::unicodeToIranSystem;

namespace {

struct EncodeCase {
    std::string_view text;
    std::string_view stored;
};

TEST(IranSystemEncode, WordsTakeTheGlyphsOfTheirForms)
{
    const EncodeCase cases[] = {
        {"سلام", "\xF4\x91\xF3\xA8"},
        {"ايراني", "\xFC\xF7\x90\xA4\xFE\x90"},
        {"لا", "\x91\xF3"},                       // never the ligature byte
        {"ع", "\xE1"},
        {"علي", "\xFC\xF3\xE4"},
        {"غم", "\xF4\xE8"},
        {"مهر", "\xA4\xFA\xF5"},
        {"راه", "\xF9\x90\xA4"},
        {"مآخذ", "\xA3\xA1\x8D\xF4"},             // a letter before alef madda ends its word
        {"(سلام)", "\x28\xF4\x91\xF3\xA8\x29"},
        {"  سلام  ", "\x20\x20\xF4\x91\xF3\xA8\x20\x20"},
        {"سلام ABC", "\x20\x41\x42\x43\xF4\x91\xF3\xA8"},
        {"ABC سلام", "\xF4\x91\xF3\xA8\x20\x41\x42\x43"},
        {"سلام، خوبي؟", "\x8C\xFE\x93\xF8\xA1\x20\x8A\xF5\x91\xF3\xA8"},  // comma and question mark join
        {"پژوهش", "\xA9\xFB\xF8\xA6\x95"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToIranSystem(c.text), c.stored) << c.text;
}

// The letters with more than two glyphs, in each situation: alone, after a joining letter (beh),
// before one, between two, and after a letter that does not join (dal).
TEST(IranSystemEncode, LettersWithSeveralFormsFollowTheirNeighbours)
{
    const EncodeCase cases[] = {
        {"ع", "\xE1"}, {"بع", "\xE2\x93"}, {"عب", "\x92\xE4"}, {"بعب", "\x92\xE3\x93"}, {"دع", "\xE1\xA2"},
        {"غ", "\xE5"}, {"بغ", "\xE6\x93"}, {"غب", "\x92\xE8"}, {"بغب", "\x92\xE7\x93"}, {"دغ", "\xE5\xA2"},
        {"ه", "\xF9"}, {"به", "\xF9\x93"}, {"هب", "\x92\xFB"}, {"بهب", "\x92\xFA\x93"}, {"ده", "\xF9\xA2"},
        {"ي", "\xFD"}, {"بي", "\xFC\x93"}, {"يب", "\x92\xFE"}, {"بيب", "\x92\xFE\x93"}, {"دي", "\xFD\xA2"},
        {"ا", "\x90"}, {"با", "\x91\x93"}, {"اب", "\x92\x90"}, {"با ", "\x20\x91\x93"}, {"دا", "\x90\xA2"},
        // the two-form letters inside a word (and the last one ending it), then each alone
        {"ببپپتتثث", "\x98\x99\x97\x97\x95\x95\x93\x93"},
        {"ججچچححخخ", "\xA0\xA1\x9F\x9F\x9D\x9D\x9B\x9B"},
        {"سسششصصضض", "\xAD\xAE\xAC\xAC\xAA\xAA\xA8\xA8"},
        {"ففققككگگ", "\xEF\xF0\xEE\xEE\xEC\xEC\xEA\xEA"},
        {"للممنن", "\xF6\xF7\xF5\xF5\xF3\xF3"},
        {"ب پ ت ث ج چ ح خ", "\xA0\x20\x9E\x20\x9C\x20\x9A\x20\x98\x20\x96\x20\x94\x20\x92"},
        {"س ش ص ض ف ق ك گ ل م ن", "\xF6\x20\xF4\x20\xF1\x20\xEF\x20\xED\x20\xEB\x20\xE9\x20\xAD\x20\xAB\x20\xA9\x20\xA7"},
        {"د ذ ر ز ژ ط ظ و ء ئ آ ـ", "\x8B\x20\x8D\x20\x8E\x20\x8F\x20\xF8\x20\xE0\x20\xAF\x20\xA6\x20\xA5\x20\xA4\x20\xA3\x20\xA2"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToIranSystem(c.text), c.stored) << c.text;
}

TEST(IranSystemEncode, NumbersAndLatinKeepLeftToRightOrder)
{
    const EncodeCase cases[] = {
        {"1399/05/01", "\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81"},
        {"1399/05/01.", "\x2E\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81"},
        {".1399/05/01", "\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81\x2E"},
        {"-5", "\xC4\x85"},
        {"5-", "\x2D\x85"},                        // a hyphen met first is copied
        {"12,000", "\x81\x82\x2C\x80\x80\x80"},
        {"abc123", "\x61\x62\x63\x81\x82\x83"},    // digits after letters join the number run
        {"123abc", "123abc"},                      // a Latin run copies its digits unmapped
        {"ABC DEF", "ABC DEF"},
        {"ABC-", "-ABC"},
        {"-ABC", "ABC-"},                          // the hyphen belongs to the Latin run
        {"a-b", "a-b"},                            // a hyphen inside a Latin run stays ASCII
        {"x+y=z!", "!z=y+x"},                      // copied bytes split the runs
        {"(AB)", "(AB)"},
        {"\xD8\xAA\xD9\x84\xD9\x81\xD9\x86 021-1234", "\x80\x82\x81\xC4\x81\x82\x83\x84\x20\xF6\xEA\xF3\x97"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToIranSystem(c.text), c.stored) << c.text;
}

TEST(IranSystemEncode, LettersAndDigitsAreFoldedBeforeTheScan)
{
    const EncodeCase cases[] = {
        {"کی", "\xFC\xEE"},                        // keheh and Farsi yeh become kaf and yeh
        {"أ إ ؤ", "\xF8\x20\x90\x20\x90"},
        {"۱۳۹۹/۰۵/۰۱", "\x81\x83\x89\x89\x2F\x80\x85\x2F\x80\x81"},  // Persian digits
        {"١٢٣", "\x81\x82\x83"},                   // Arabic-Indic digits
        {"کد ۱۲۳", "\x81\x82\x83\x20\xA2\xEE"},
        {"€", "\x80"},                             // in 1256 but no run takes it: copied
        {"ة", "\xC9"},
        {"✓", "?"},                                // not in code page 1256
        {"a\xFF" "b", "b?a"},                      // malformed UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToIranSystem(c.text), c.stored) << c.text;
}

// Marks the character set cannot show would otherwise be copied as bytes that read back as
// letters: a shadda would turn Mohammad into Mahmoud. Blank-like marks become a blank, the
// others are left out, and the letters around them take the forms they would take without them.
TEST(IranSystemEncode, MarksWithoutGlyphsAreFoldedOrLeftOut)
{
    struct FoldCase {
        std::string_view typed;
        std::string_view same;
    };
    const FoldCase cases[] = {
        {"محمّد", "محمد"},                        // shadda
        {"مُحَمَّد", "محمد"},                      // damma, fatha, shadda, fatha
        {"قرآنٰ", "قرآن"},                         // superscript alef
        {"می\u200Cخواهم", "مي خواهم"},             // zero-width non-joiner: a blank
        {"علی\u00A0رضا", "علي رضا"},               // no-break space: a blank
        {"\u200Fسلام\u200E", "سلام"},              // right-to-left and left-to-right marks
        {"\u202Bعلي\u202C 12", "علي 12"},          // embedding and pop
        {"\xEF\xBB\xBFايراني", "ايراني"},          // byte order mark
        {"ab\u200Dc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicodeToIranSystem(c.typed), unicodeToIranSystem(c.same)) << c.typed;
        EXPECT_EQ(iranSystemToUnicode(unicodeToIranSystem(c.typed)), iranSystemToUnicode(unicodeToIranSystem(c.same)));
    }
    EXPECT_EQ(iranSystemToUnicode(unicodeToIranSystem("محمّد")), "محمد");
    EXPECT_EQ(unicodeToIranSystem("\u200C"), " ");
    EXPECT_EQ(unicodeToIranSystem("\u064B\u200F"), "");
}

TEST(IranSystemEncode, LinesAreEncodedOneByOne)
{
    const EncodeCase cases[] = {
        {"", ""},
        {"\n", ""},                                // one empty line
        {"\r\n", ""},
        {"\n\n", "\r\n"},                          // two empty lines
        {"\r\r", "\r\n"},
        {"AB\nCD", "AB\r\nCD"},
        {"AB\r\nCD\r\n", "AB\r\nCD"},
        {"سلام\rعلي", "\xF4\x91\xF3\xA8\r\n\xFC\xF3\xE4"},
        {std::string_view("AB\0CD", 5), "AB"},     // NUL ends the text
        {std::string_view("\0AB", 3), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(unicodeToIranSystem(c.text), c.stored) << c.text;
}

TEST(IranSystemEncode, DecoderReadsBackTheDocumentedForms)
{
    struct RoundTrip {
        std::string_view text;
        std::string_view readBack;
    };
    const RoundTrip cases[] = {
        {"ايراني", "ايراني"},
        {"1399/05/01", "1399/05/01"},
        {"1399/05/01.", "1399/05/01."},
        {".1399/05/01", ".1399/05/01"},
        {"(سلام)", "(سلام)"},
        {"  سلام  ", "  سلام  "},
        {"سلام ABC", "سلام ABC"},
        {"ABC سلام", " ABCسلام"},               // the blank moves in front of ABC
        {"-5", "-5"},
        {"5-", "-5"},
        {"کی", "كي"},
        {"مآخذ", "م آخذ"},
        {"12,000", "000,12"},
        {"AB\nCD", "CD\n\rAB"},                 // lines come back in reverse order
    };
    for (const auto& c : cases) EXPECT_EQ(iranSystemToUnicode(unicodeToIranSystem(c.text)), c.readBack) << c.text;
}

// Texts as a clerk types them into a list: names and words, numbers, dates, words in
// parentheses, single blanks between them. Every one must read back exactly.
TEST(IranSystemEncode, GeneratedSingleLineTextsReadBackUnchanged)
{
    const std::vector<std::string> words = {
        "محمد", "علي", "حسين", "رضا", "فاطمه", "زهرا", "مهدي", "اميرحسين", "آرش", "آزاده", "ژاله",
        "غلامرضا", "عباس", "پروين", "چنگيز", "گلناز", "شهريور", "ارديبهشت", "آبان", "اسفند", "تهران",
        "اصفهان", "كرج", "مشهد", "ايراني", "كارگر", "بيمه", "تامين", "اجتماعي", "قرآن", "ضياء", "طاهره",
        "ظهير", "ثريا", "ذبيح", "صادق", "خليل", "فرشته", "سعيد", "بهروز", "يزدان", "ئيل", "نقاش", "لاله",
        "شب", "بع", "يغ", "دع", "ـ", "؟", "،", "ء", "عع", "ههه", "ييي", "بغداد", "هيچ",
    };
    std::mt19937 random(20240320);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto number = [&](int digits) {
        std::string s;
        for (int i = 0; i < digits; ++i) s += static_cast<char>('0' + pick(10));
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t tokens = 1 + pick(6);
        for (std::size_t t = 0; t < tokens; ++t) {
            if (t) text += ' ';
            switch (pick(6)) {
            case 0: text += number(1 + static_cast<int>(pick(10))); break;
            case 1: text += "13" + number(2) + "/" + number(2) + "/" + number(2); break;
            case 2: text += "(" + words[pick(words.size())] + ")"; break;
            case 3: text += number(2) + "." + number(3); break;
            default: text += words[pick(words.size())]; break;
            }
        }
        if (pick(8) == 0) text = "  " + text + " ";
        ASSERT_EQ(iranSystemToUnicode(unicodeToIranSystem(text)), text) << text;
    }
}

// What a clerk may paste into a name: Persian letters (those the encoder folds too), digits of
// either kind, Latin, punctuation and line breaks are held; a character that would be stored as a
// glyph of another letter, or lost, is named.
TEST(IranSystemEncode, TextTheCharacterSetCannotHoldIsNamed)
{
    struct Case {
        std::string_view text;
        std::optional<char32_t> outside;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"محمد رضا", std::nullopt},
        {"\u06A9\u06CC\u0648\u0627\u0646", std::nullopt},       // keheh and Farsi yeh fold to kaf and yeh
        {"\u0623\u062D\u0645\u062F", std::nullopt},             // alef with hamza folds to alef
        {"\u06F1\u06F4\u06F0\u06F3/05 (A-b), \u061F", std::nullopt},
        {"گل\u200Cپري\r\nژاله\u064E", std::nullopt},           // ZWNJ, a line break, a fatha left out
        {"Jos\u00E9", U'\u00E9'},                                // é: code page 1256 has it, Iran System not
        {"\u0641\u0627\u0637\u0645\u0629", U'\u0629'},         // teh marbuta
        {"علي \U0001F600", U'\U0001F600'},
        {"\u0416\u0443\u043A", U'\u0416'},
        {"ab\xFF" "cd", U'\uFFFD'},                                // a malformed byte
    };
    for (const Case& c : cases) EXPECT_EQ(firstCharacterOutsideIranSystem(c.text), c.outside) << c.text;
}

}  // namespace
