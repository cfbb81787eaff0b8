// Iran System bytes to text. The stored value is read from its last byte towards its first, so
// that visual order becomes logical order; digits and Latin letters come in runs whose own order
// is put back, and Persian bytes come in runs decoded glyph by glyph.
#include "codecs/iran_system.h"

#include "codecs/output_buffer.h"
#include "codecs/reverse_line_scan.h"

#include <array>
#include <cstdint>

namespace codecs {
namespace {

struct ByteRange {
    unsigned first;
    unsigned last;
};

// The glyph bytes 138-254 and the character each stands for, whatever its form. 242 is the
// lam-alef ligature, which stands for two characters and is handled on its own.
struct GlyphRange {
    unsigned first;
    unsigned last;
    char32_t character;
};
constexpr GlyphRange kGlyphs[] = {
    {138, 138, 0x060C},  // Arabic comma
    {139, 139, 0x0640},  // tatweel
    {140, 140, 0x061F},  // Arabic question mark
    {141, 141, 0x0622},  // alef with madda above
    {142, 142, 0x0626},  // yeh with hamza above
    {143, 143, 0x0621},  // hamza
    {144, 145, 0x0627},  // alef
    {146, 147, 0x0628},  // beh
    {148, 149, 0x067E},  // peh
    {150, 151, 0x062A},  // teh
    {152, 153, 0x062B},  // theh
    {154, 155, 0x062C},  // jeem
    {156, 157, 0x0686},  // tcheh
    {158, 159, 0x062D},  // hah
    {160, 161, 0x062E},  // khah
    {162, 162, 0x062F},  // dal
    {163, 163, 0x0630},  // thal
    {164, 164, 0x0631},  // reh
    {165, 165, 0x0632},  // zain
    {166, 166, 0x0698},  // jeh
    {167, 168, 0x0633},  // seen
    {169, 170, 0x0634},  // sheen
    {171, 172, 0x0635},  // sad
    {173, 174, 0x0636},  // dad
    {175, 175, 0x0637},  // tah
    {176, 195, 0x0020},  // box drawing and shades of the DOS screen: spaces
    {196, 196, 0x002D},  // the horizontal line: a hyphen
    {197, 223, 0x0020},
    {224, 224, 0x0638},  // zah
    {225, 228, 0x0639},  // ain
    {229, 232, 0x063A},  // ghain
    {233, 234, 0x0641},  // feh
    {235, 236, 0x0642},  // qaf
    {237, 238, 0x0643},  // Arabic kaf
    {239, 240, 0x06AF},  // gaf
    {241, 241, 0x0644},  // lam
    {243, 243, 0x0644},
    {244, 245, 0x0645},  // meem
    {246, 247, 0x0646},  // noon
    {248, 248, 0x0648},  // waw
    {249, 251, 0x0647},  // heh
    {252, 254, 0x064A},  // Arabic yeh
};
constexpr unsigned kLamAlef = 242;

// Final and isolated forms of letters that would otherwise join the next one: after such a
// glyph the word has ended, even where the stored text has no blank.
constexpr unsigned kWordEndingForms[] = {146, 148, 150, 152, 154, 156, 158, 160, 167, 169, 171, 173, 225,
                                         226, 229, 230, 233, 235, 237, 239, 241, 244, 246, 249, 252, 253};

constexpr ByteRange kNumberRunStarts[] = {{45, 47}, {128, 137}};
constexpr ByteRange kNumberRunMembers[] = {{45, 47}, {128, 137}, {196, 196}};
constexpr ByteRange kLatinRunStarts[] = {{48, 57}, {65, 122}};
constexpr ByteRange kLatinRunMembers[] = {{32, 32}, {45, 45}, {48, 57}, {65, 122}, {196, 196}};
constexpr ByteRange kPersianRunMembers[] = {{32, 32}, {138, 254}};

template <std::size_t N>
constexpr std::array<bool, 256> byteSet(const ByteRange (&ranges)[N])
{
    std::array<bool, 256> set{};
    for (const auto& range : ranges)
        for (unsigned b = range.first; b <= range.last; ++b) set[b] = true;
    return set;
}

constexpr auto kIsNumberMember = byteSet(kNumberRunMembers);
constexpr auto kIsLatinMember = byteSet(kLatinRunMembers);
constexpr auto kIsPersianMember = byteSet(kPersianRunMembers);

constexpr auto kIsWordEnding = [] {
    std::array<bool, 256> set{};
    for (unsigned b : kWordEndingForms) set[b] = true;
    return set;
}();

// Later assignments win, so the order below is the order of precedence, lowest first.
constexpr auto kScanClass = [] {
    std::array<ScanClass, 256> classes{};
    classes.fill(ScanClass::Copied);
    for (const auto& range : kPersianRunMembers)
        for (unsigned b = range.first; b <= range.last; ++b) classes[b] = ScanClass::PersianRun;
    for (const auto& range : kLatinRunStarts)
        for (unsigned b = range.first; b <= range.last; ++b) classes[b] = ScanClass::LatinRun;
    for (const auto& range : kNumberRunStarts)
        for (unsigned b = range.first; b <= range.last; ++b) classes[b] = ScanClass::NumberRun;
    classes['('] = ScanClass::OpenParen;
    classes[')'] = ScanClass::CloseParen;
    classes[0] = ScanClass::Dropped;
    classes[255] = ScanClass::Dropped;
    return classes;
}();

// UTF-8 of each glyph byte's text (the lam-alef ligature gives lam and alef: four bytes).
struct GlyphUtf8 {
    char bytes[4];
    std::uint8_t length;
};

constexpr void appendUtf8Bytes(GlyphUtf8& glyph, char32_t code)
{
    if (code < 0x80) {
        glyph.bytes[glyph.length++] = static_cast<char>(code);
    } else {  // every glyph character lies below U+0800
        glyph.bytes[glyph.length++] = static_cast<char>(0xC0 | (code >> 6));
        glyph.bytes[glyph.length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr auto kGlyphText = [] {
    std::array<GlyphUtf8, 256> table{};
    for (const auto& glyph : kGlyphs)
        for (unsigned b = glyph.first; b <= glyph.last; ++b) appendUtf8Bytes(table[b], glyph.character);
    appendUtf8Bytes(table[kLamAlef], 0x0644);
    appendUtf8Bytes(table[kLamAlef], 0x0627);
    appendUtf8Bytes(table[' '], ' ');
    return table;
}();

char numberRunCharacter(unsigned b)
{
    if (b >= 128 && b <= 137) return static_cast<char>('0' + (b - 128));
    return b == 196 ? '-' : static_cast<char>(b);
}

char latinRunCharacter(unsigned b)
{
    return b == 196 ? '-' : static_cast<char>(b);
}

// A run was taken backwards from the byte before `end` down to `begin`, so its first byte taken
// (T[1]) is stored[end-1] and its last (T[n]) is stored[begin]; "T reversed" is the stored order.
template <typename Character>
void appendStoredOrder(OutputBuffer& out, std::string_view stored, std::size_t begin, std::size_t end,
                       Character character)
{
    for (std::size_t i = begin; i < end; ++i) out.put(character(byteAt(stored, i)));
}

void appendNumberRun(OutputBuffer& out, std::string_view stored, std::size_t begin, std::size_t end)
{
    const char lastTaken = numberRunCharacter(byteAt(stored, begin));
    const char firstTaken = numberRunCharacter(byteAt(stored, end - 1));
    if (lastTaken == '/' || lastTaken == '.') {
        // A separator visually left of the number ends it: "123." was stored as ". 1 2 3".
        appendStoredOrder(out, stored, begin + 1, end, numberRunCharacter);
        out.put(lastTaken);
    } else if (firstTaken == '/' || firstTaken == '.' || firstTaken == '-') {
        // A sign or separator visually right of the number leads it.
        out.put(firstTaken);
        appendStoredOrder(out, stored, begin, end - 1, numberRunCharacter);
    } else {
        appendStoredOrder(out, stored, begin, end, numberRunCharacter);
    }
}

void appendLatinRun(OutputBuffer& out, std::string_view stored, std::size_t begin, std::size_t end)
{
    if (latinRunCharacter(byteAt(stored, begin)) == '-') {
        appendStoredOrder(out, stored, begin + 1, end, latinRunCharacter);
        out.put('-');
    } else {
        appendStoredOrder(out, stored, begin, end, latinRunCharacter);
    }
}

void appendPersianRun(OutputBuffer& out, std::string_view stored, std::size_t begin, std::size_t end)
{
    // Taken backwards, the run is already in logical order.
    for (std::size_t i = end; i-- > begin;) {
        const unsigned b = byteAt(stored, i);
        out.putUpToFour(kGlyphText[b].bytes, kGlyphText[b].length);
        if (kIsWordEnding[b] && i > begin && byteAt(stored, i - 1) > 138) out.put(' ');
    }
}

constexpr ReverseScan kDecodeScan{kScanClass,      kIsNumberMember, kIsLatinMember,  kIsPersianMember,
                                 appendNumberRun, appendLatinRun,  appendPersianRun};

}  // namespace

std::string iranSystemToUnicode(std::string_view stored)
{
    std::string out;
    iranSystemToUnicode(stored, out);
    return out;
}

void iranSystemToUnicode(std::string_view stored, std::string& out)
{
    // A byte gives at most four bytes of text (the ligature), plus the slack putUpToFour needs.
    OutputBuffer buffer(std::move(out));
    buffer.makeRoom(stored.size() * 4 + 4);
    scanLineBackwards<kDecodeScan>(buffer, stored);
    out = buffer.take();
}

}  // namespace codecs
