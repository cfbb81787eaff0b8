// Text to Iran System bytes. The text is folded to the letters the character set has, split into
// lines, and each line is taken into code page 1256, whose byte per letter the glyph rules are
// written on; the line is then scanned from its end, which lays it out in visual order, and each
// Persian letter is given the glyph its neighbours call for.
#include "codecs/iran_system.h"

#include "codecs/code_page.h"
#include "codecs/output_buffer.h"
#include "codecs/persian_digits.h"
#include "codecs/reverse_line_scan.h"
#include "codecs/utf8.h"

#include <array>
#include <cstdint>
#include <vector>

namespace codecs {
namespace {

constexpr unsigned kWorkingCodePage = 1256;

// Letters the character set lacks, replaced by the one it stores; then the digits of a Persian
// keyboard, which must reach the number runs as digits; then the marks below.
struct Fold {
    char32_t from;
    char32_t to;
};
constexpr Fold kFolds[] = {
    {0x0623, 0x0627},  // alef with hamza above -> alef
    {0x0625, 0x0627},  // alef with hamza below -> alef
    {0x06CC, 0x064A},  // Farsi yeh -> Arabic yeh
    {0x06A9, 0x0643},  // keheh -> Arabic kaf
    {0x0624, 0x0648},  // waw with hamza above -> waw
};

// Code page 1256 has these, but the character set has no glyph for them: copied as bytes they
// would come back as letters (a shadda in a name as waw, a zero-width non-joiner as tcheh). The
// blank-like ones become a blank, which gives the letters around them the same forms; combining
// marks and invisible direction and format marks are left out.
constexpr char32_t kRemoved = 0xFFFFFFFF;
struct RangeFold {
    char32_t first;
    char32_t last;
    char32_t to;
};
constexpr RangeFold kMarkFolds[] = {
    {0x00A0, 0x00A0, U' '},      // no-break space
    {0x200C, 0x200C, U' '},      // zero-width non-joiner
    {0x064B, 0x065F, kRemoved},  // harakat: fathatan .. shadda, sukun and the rest
    {0x0670, 0x0670, kRemoved},  // superscript alef
    {0x06D6, 0x06ED, kRemoved},  // Quranic annotation marks
    {0x200B, 0x200B, kRemoved},  // zero-width space
    {0x200D, 0x200F, kRemoved},  // zero-width joiner, left-to-right and right-to-left marks
    {0x202A, 0x202E, kRemoved},  // direction embeddings and overrides
    {0x2066, 0x2069, kRemoved},  // direction isolates
    {0xFEFF, 0xFEFF, kRemoved},  // byte order mark
};

char32_t foldCharacter(char32_t code)
{
    for (const auto& fold : kFolds)
        if (code == fold.from) return fold.to;
    if (const char32_t digit = foldPersianDigit(code); digit != code) return digit;
    for (const auto& fold : kMarkFolds)
        if (code >= fold.first && code <= fold.last) return fold.to;
    return code;
}

// Folds every well-formed character. Malformed bytes are copied as they stand; the code page
// conversion turns them into '?'.
std::string foldText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;  // text before this has been appended
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        char32_t code;
        std::size_t length;
        if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < text.size() && (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80) {
            code = (static_cast<char32_t>(lead & 0x1F) << 6) | (static_cast<unsigned char>(text[pos + 1]) & 0x3F);
            length = 2;
        } else {
            const Utf8Unit unit = readUtf8(text, pos);
            code = unit.valid ? unit.code : 0;
            length = unit.length;
        }
        const char32_t folded = code ? foldCharacter(code) : code;
        if (folded != code) {
            out.append(text.substr(copied, pos - copied));
            if (folded != kRemoved) appendUtf8(out, folded);
            copied = pos + length;
        }
        pos += length;
    }
    out.append(text.substr(copied));
    return out;
}

// Lines end at CR, LF or CR LF; NUL ends the text; a break at the very end opens no new line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = start;
        while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
        lines.push_back(text.substr(start, stop - start));
        if (stop == text.size()) break;
        start = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// Code page 1256 bytes of the letters, as the glyph rules name them.
enum : unsigned char {
    cpPeh = 129, cpTcheh = 141, cpJeh = 142, cpGaf = 144, cpComma = 161, cpQuestion = 191,
    cpHamza = 193, cpAlefMadda = 194, cpYehHamza = 198, cpAlef = 199, cpBeh = 200, cpTeh = 202,
    cpTheh = 203, cpJeem = 204, cpHah = 205, cpKhah = 206, cpDal = 207, cpThal = 208, cpReh = 209,
    cpZain = 210, cpSeen = 211, cpSheen = 212, cpSad = 213, cpDad = 214, cpTah = 216, cpZah = 217,
    cpAin = 218, cpGhain = 219, cpTatweel = 220, cpFeh = 221, cpQaf = 222, cpKaf = 223, cpLam = 225,
    cpMeem = 227, cpNoon = 228, cpHeh = 229, cpWaw = 230, cpYeh = 237,
};

// The glyph of a byte in its four situations, indexed by (ends a word) * 2 + (joined): a letter
// ends a word when the character logically after it breaks words, and is joined when the one
// logically before it connects to it.
struct GlyphForms {
    unsigned char in;
    std::array<unsigned char, 4> out;  // alone, joined, ends a word, ends a word and joined
};
constexpr GlyphForms fixedGlyph(unsigned char in, unsigned char out) { return {in, {out, out, out, out}}; }
constexpr GlyphForms endingGlyph(unsigned char in, unsigned char ends, unsigned char otherwise)
{
    return {in, {otherwise, otherwise, ends, ends}};
}

constexpr GlyphForms kGlyphForms[] = {
    fixedGlyph('-', 196),
    fixedGlyph(cpComma, 138), fixedGlyph(cpTatweel, 139), fixedGlyph(cpQuestion, 140),
    fixedGlyph(cpAlefMadda, 141), fixedGlyph(cpYehHamza, 142), fixedGlyph(cpHamza, 143),
    fixedGlyph(cpDal, 162), fixedGlyph(cpThal, 163), fixedGlyph(cpReh, 164), fixedGlyph(cpZain, 165),
    fixedGlyph(cpJeh, 166), fixedGlyph(cpTah, 175), fixedGlyph(cpZah, 224), fixedGlyph(cpWaw, 248),

    endingGlyph(cpBeh, 146, 147), endingGlyph(cpPeh, 148, 149), endingGlyph(cpTeh, 150, 151),
    endingGlyph(cpTheh, 152, 153), endingGlyph(cpJeem, 154, 155), endingGlyph(cpTcheh, 156, 157),
    endingGlyph(cpHah, 158, 159), endingGlyph(cpKhah, 160, 161), endingGlyph(cpSeen, 167, 168),
    endingGlyph(cpSheen, 169, 170), endingGlyph(cpSad, 171, 172), endingGlyph(cpDad, 173, 174),
    endingGlyph(cpFeh, 233, 234), endingGlyph(cpQaf, 235, 236), endingGlyph(cpKaf, 237, 238),
    endingGlyph(cpGaf, 239, 240), endingGlyph(cpLam, 241, 243), endingGlyph(cpMeem, 244, 245),
    endingGlyph(cpNoon, 246, 247),

    {cpAlef, {144, 145, 144, 145}},
    {cpAin, {228, 227, 225, 226}},
    {cpGhain, {232, 231, 229, 230}},
    {cpHeh, {251, 250, 249, 249}},
    {cpYeh, {254, 254, 253, 252}},
};

constexpr auto kGlyphTable = [] {
    std::array<std::array<unsigned char, 4>, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto same = static_cast<unsigned char>(b);
        table[b] = {same, same, same, same};  // everything else is left as it is
    }
    for (unsigned digit = 0; digit < 10; ++digit) {
        const auto glyph = static_cast<unsigned char>(128 + digit);
        table['0' + digit] = {glyph, glyph, glyph, glyph};
    }
    for (const auto& forms : kGlyphForms) table[forms.in] = forms.out;
    return table;
}();

constexpr unsigned char kPersianLetters[] = {
    cpPeh, cpTcheh, cpJeh, cpGaf, cpComma, cpQuestion, cpHamza, cpAlefMadda, cpYehHamza, cpAlef,
    cpBeh, cpTeh, cpTheh, cpJeem, cpHah, cpKhah, cpDal, cpThal, cpReh, cpZain, cpSeen, cpSheen, cpSad,
    cpDad, cpTah, cpZah, cpAin, cpGhain, cpTatweel, cpFeh, cpQaf, cpKaf, cpLam, cpMeem, cpNoon, cpHeh,
    cpWaw, cpYeh,
};
constexpr unsigned char kWordBreaks[] = {0, 10, 13, 32, cpAlefMadda, 254, 255};
constexpr unsigned char kNonJoiningLetters[] = {cpJeh, cpAlef, cpDal, cpThal, cpReh, cpZain, cpWaw};

template <typename Fill>
constexpr std::array<bool, 256> byteSet(Fill fill)
{
    std::array<bool, 256> set{};
    fill(set);
    return set;
}
constexpr void addRange(std::array<bool, 256>& set, unsigned first, unsigned last)
{
    for (unsigned b = first; b <= last; ++b) set[b] = true;
}

constexpr auto kIsNumberMember = byteSet([](auto& s) { addRange(s, 44, 57), addRange(s, 65, 122); });
constexpr auto kIsLatinMember =
    byteSet([](auto& s) { addRange(s, ' ', ' '), addRange(s, '-', '-'), addRange(s, 48, 57), addRange(s, 65, 122); });
constexpr auto kIsPersianMember = byteSet([](auto& s) {
    for (unsigned char b : kPersianLetters) s[b] = true;
    s[' '] = true;
});
constexpr auto kIsWordBreak = byteSet([](auto& s) {
    for (unsigned char b : kWordBreaks) s[b] = true;
});
constexpr auto kIsNonJoining = byteSet([](auto& s) {
    for (unsigned char b : kWordBreaks) s[b] = true;
    for (unsigned char b : kNonJoiningLetters) s[b] = true;
    addRange(s, 48, 57), addRange(s, 65, 122);
});

constexpr auto kScanClass = [] {
    std::array<ScanClass, 256> classes{};
    classes.fill(ScanClass::Copied);
    for (unsigned char b : kPersianLetters) classes[b] = ScanClass::PersianRun;
    for (unsigned b = 65; b <= 122; ++b) classes[b] = ScanClass::LatinRun;
    for (unsigned b : {44u, 46u, 47u}) classes[b] = ScanClass::NumberRun;
    for (unsigned b = 48; b <= 57; ++b) classes[b] = ScanClass::NumberRun;
    classes['('] = ScanClass::OpenParen;
    classes[')'] = ScanClass::CloseParen;
    classes[0] = ScanClass::Dropped;
    classes[255] = ScanClass::Dropped;
    return classes;
}();

bool isSeparator(unsigned b)
{
    return b == '/' || b == '.' || b == ',';
}

// A run taken backwards from `end` - 1 to `begin`: "the run reversed" is the line's own order.
void appendMapped(OutputBuffer& out, std::string_view line, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i) out.put(static_cast<char>(kGlyphTable[byteAt(line, i)][0]));
}

void appendNumberRun(OutputBuffer& out, std::string_view line, std::size_t begin, std::size_t end)
{
    const unsigned logicalFirst = byteAt(line, begin);
    const unsigned logicalLast = byteAt(line, end - 1);
    if (isSeparator(logicalFirst)) {
        // ".5" is drawn "5." : the leading separator goes to the left end.
        appendMapped(out, line, begin + 1, end);
        out.put(static_cast<char>(logicalFirst));
    } else if (isSeparator(logicalLast)) {
        out.put(static_cast<char>(logicalLast));
        appendMapped(out, line, begin, end - 1);
    } else {
        appendMapped(out, line, begin, end);
    }
}

void appendLatinRun(OutputBuffer& out, std::string_view line, std::size_t begin, std::size_t end)
{
    const bool hyphenLast = byteAt(line, begin) == '-';
    for (std::size_t i = hyphenLast ? begin + 1 : begin; i < end; ++i) out.put(line[i]);
    if (hyphenLast) out.put('-');
}

// Taken backwards, the run is in visual order; each letter's logical neighbours are the bytes on
// either side of it within the run, nothing (0) beyond its ends.
void appendPersianRun(OutputBuffer& out, std::string_view line, std::size_t begin, std::size_t end)
{
    for (std::size_t i = end; i-- > begin;) {
        const unsigned following = i + 1 < end ? byteAt(line, i + 1) : 0;
        const unsigned preceding = i > begin ? byteAt(line, i - 1) : 0;
        const int form = (kIsWordBreak[following] ? 2 : 0) + (kIsNonJoining[preceding] ? 0 : 1);
        out.put(static_cast<char>(kGlyphTable[byteAt(line, i)][form]));
    }
}

constexpr ReverseScan kEncodeScan{kScanClass,      kIsNumberMember, kIsLatinMember,  kIsPersianMember,
                                 appendNumberRun, appendLatinRun,  appendPersianRun};

void appendEncodedLine(OutputBuffer& out, std::string_view line)
{
    out.makeRoom(line.size());  // every byte of the line gives at most one
    scanLineBackwards<kEncodeScan>(out, line);
}

}  // namespace

std::string unicodeToIranSystem(std::string_view text)
{
    const std::string folded = foldText(text);
    OutputBuffer out;
    bool first = true;
    for (const std::string_view line : splitLines(folded)) {
        if (!first) {
            out.makeRoom(2);
            out.put('\r');
            out.put('\n');
        }
        first = false;
        appendEncodedLine(out, encodeCodePage(line, kWorkingCodePage));
    }
    return out.take();
}

std::optional<char32_t> firstCharacterOutsideIranSystem(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Unit unit = readUtf8(text, pos);
        pos += unit.length;
        if (!unit.valid) return U'\uFFFD';
        if (unit.code == U'\r' || unit.code == U'\n') continue;
        const char32_t folded = foldCharacter(unit.code);
        if (folded == kRemoved) continue;
        // Held when the glyph it is stored as reads back as the character itself.
        std::string alone;
        appendUtf8(alone, folded);
        if (iranSystemToUnicode(unicodeToIranSystem(alone)) != alone) return unit.code;
    }
    return std::nullopt;
}

}  // namespace codecs
