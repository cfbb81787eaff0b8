// Strict UTF-8 unit reader and writer shared by the code-page and Iran System converters.
#include "codecs/utf8.h"

namespace codecs {

// The lead byte picks the length: C2–DF two, E0–EF three, F0–F4 four. C0, C1, F5–FF and stray
// continuation bytes 80–BF are invalid straight away.
Utf8Unit readUtf8(std::string_view text, std::size_t pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    // Length 1, so a caller stepping by `length` always skips just the one bad byte.
    const Utf8Unit invalid{0, 1, false};
    if (lead < 0x80) return {lead, 1, true};

    std::size_t length;
    char32_t code;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the text is invalid rather than read past the end.
    if (text.size() - pos < length) return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) return invalid;
        code = (code << 6) | (next & 0x3F);
    }
    // `minimum` rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. F4 90 80 80
    // decodes above U+10FFFF and is rejected too.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
    return {code, length, true};
}

// Picks the form by range alone. U+06F0 is below 0x800, so it becomes 0xC0|0x1B and 0x80|0x30, the
// bytes DB B0.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace codecs
