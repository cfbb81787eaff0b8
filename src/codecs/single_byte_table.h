// The full mapping of a single-byte code page: byte to character and character to byte.
// Built once per code page (from iconv, or from our own data for 720) and then only read, so
// one table serves every thread and a conversion costs a table look-up per character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace codecs {

class SingleByteTable {
public:
    static constexpr char32_t kNoCharacter = 0xFFFFFFFF;

    // The 256 characters of the page, kNoCharacter where a byte has none.
    explicit SingleByteTable(const std::array<char32_t, 256>& characters);

    char32_t toUnicode(unsigned char byte) const { return m_toUnicode[byte]; }
    // UTF-8 of the byte's character, U+FFFD where it has none.
    std::string_view toUtf8(unsigned char byte) const
    {
        return {m_utf8[byte].bytes, m_utf8[byte].length};
    }
    // Whether every byte below 0x80 is the ASCII character of its value, as on nearly every page.
    bool keepsAscii() const { return m_keepsAscii; }
    // The byte of the character, or -1 when the page lacks it.
    int fromUnicode(char32_t code) const
    {
        return code < m_lowToByte.size() ? m_lowToByte[code] : fromUnicodeAbove0800(code);
    }

private:
    struct Utf8Bytes {
        char bytes[4];
        std::uint8_t length;
    };
    int fromUnicodeAbove0800(char32_t code) const;

    std::array<char32_t, 256> m_toUnicode;
    bool m_keepsAscii = true;
    std::array<Utf8Bytes, 256> m_utf8;
    // Characters below U+0800 (Latin, Greek, Cyrillic, Hebrew, Arabic) by direct index; the
    // few others (punctuation, box drawing) in a sorted list.
    std::array<std::int16_t, 0x800> m_lowToByte;
    std::vector<std::pair<char32_t, unsigned char>> m_highToByte;
};

// The table of code page 720 from our own data.
std::unique_ptr<SingleByteTable> codePage720Table();

// Asks iconv for every byte of "CP<n>". Null when the page is not single-byte (a byte that
// starts a longer sequence, or one that gives several characters): such pages convert through
// iconv directly.
std::unique_ptr<SingleByteTable> probeSingleByteTable(unsigned codePage);

}  // namespace codecs
