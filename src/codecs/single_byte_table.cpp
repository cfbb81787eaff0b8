// Building and reading single-byte code page tables.
#include "codecs/single_byte_table.h"

#include "codecs/code_page_720.h"
#include "codecs/iconv_converter.h"
#include "codecs/utf8.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace codecs {

// Builds three views from the one array: byte to code point as given, byte to ready-made UTF-8
// bytes, and code point to byte, split between a direct array below U+0800 and a sorted list for
// higher code points.
SingleByteTable::SingleByteTable(const std::array<char32_t, 256>& characters)
    : m_toUnicode(characters)
{
    // m_keepsAscii starts true from its initializer; one byte below 0x80 whose character differs
    // from its own value clears it, and a missing character counts as differing.
    for (unsigned byte = 0; byte < 0x80; ++byte)
        if (characters[byte] != byte) m_keepsAscii = false;
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::string utf8;
        // A byte without a character encodes as U+FFFD, so toUtf8 never yields an empty view;
        // appendUtf8 writes one to four bytes, which is what Utf8Bytes holds.
        appendUtf8(utf8, characters[byte] == kNoCharacter ? U'\uFFFD' : characters[byte]);
        // Zeroes the whole entry first; toUtf8 reads only `length` bytes, so the tail is never
        // seen.
        m_utf8[byte] = {};
        utf8.copy(m_utf8[byte].bytes, utf8.size());
        m_utf8[byte].length = static_cast<std::uint8_t>(utf8.size());
    }
    // -1 marks a low code point that no byte gives; fromUnicode returns it unchanged.
    m_lowToByte.fill(-1);
    // Where several bytes give one character, the lowest byte is the one written back.
    for (int byte = 255; byte >= 0; --byte) {
        const char32_t code = characters[byte];
        if (code == kNoCharacter) continue;
        // A character at U+0627 is stored directly at m_lowToByte[0x627]; one at U+2500 goes to
        // the list instead.
        if (code < m_lowToByte.size()) {
            m_lowToByte[code] = static_cast<std::int16_t>(byte);
        } else {
            // The loop runs from byte 255 down, so a lower byte for the same code point erases the
            // entry of the higher one. The list keeps one entry per code point, holding its lowest
            // byte, and the binary search finds exactly that one.
            std::erase_if(m_highToByte, [&](const auto& entry) { return entry.first == code; });
            m_highToByte.emplace_back(code, static_cast<unsigned char>(byte));
        }
    }
    // Pairs sort by code point, then byte, which is the order lower_bound in fromUnicodeAbove0800
    // relies on.
    std::sort(m_highToByte.begin(), m_highToByte.end());
}

int SingleByteTable::fromUnicodeAbove0800(char32_t code) const
{
    // Searching with byte 0 finds the first pair whose code point is not below `code`.
    const auto found = std::lower_bound(m_highToByte.begin(), m_highToByte.end(),
                                        std::pair<char32_t, unsigned char>{code, 0});
    // Past the end, or stopped at a larger code point, means the page lacks the character.
    return found != m_highToByte.end() && found->first == code ? found->second : -1;
}

std::unique_ptr<SingleByteTable> codePage720Table()
{
    // Bytes below 128 map to themselves; the upper half is copied from kCodePage720Upper starting
    // at byte 128.
    std::array<char32_t, 256> characters{};
    for (unsigned byte = 0; byte < 128; ++byte) characters[byte] = byte;
    std::copy(kCodePage720Upper.begin(), kCodePage720Upper.end(), characters.begin() + 128);
    return std::make_unique<SingleByteTable>(characters);
}

std::unique_ptr<SingleByteTable> probeSingleByteTable(unsigned codePage)
{
    // Converts from the page to UTF-32LE; if iconv cannot open that pair, there is no table.
    IconvConverter converter("UTF-32LE", iconvCodePageName(codePage));
    if (!converter.isOpen()) return nullptr;

    std::array<char32_t, 256> characters{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[32];
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        converter.reset();
        if (iconv(converter.descriptor(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            // EILSEQ: the page has no character for this byte, so it is marked missing and the
            // probe goes on.
            if (errno == EILSEQ) {
                characters[byte] = SingleByteTable::kNoCharacter;
                continue;
            }
            return nullptr;  // EINVAL: the byte opens a multi-byte sequence
        }
        // Converters that compose characters hold the last one back until flushed.
        iconv(converter.descriptor(), nullptr, nullptr, &outPtr, &outLeft);
        // Counts the bytes written, including any character the flush released.
        const std::size_t produced = sizeof out - outLeft;
        // The byte was accepted but produced nothing, so it has no character of its own.
        if (produced == 0) {
            characters[byte] = SingleByteTable::kNoCharacter;
        } else if (produced == 4) {
            // Exactly one UTF-32LE unit, assembled little-endian: 27 06 00 00 gives U+0627.
            characters[byte] = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                               static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
        } else {
            // Eight or more bytes means one byte gave several characters, so the page cannot be
            // held as a single-byte table.
            return nullptr;
        }
    }
    return std::make_unique<SingleByteTable>(characters);
}

}  // namespace codecs
