// Finding forbidden characters in decoded text and in stored bytes.
#include "editor/list/forbidden_characters.h"

#include <cstdio>

#include "codecs/code_page.h"

namespace editor {

namespace {

constexpr std::string_view kForbiddenMarks = "\"'<>&";

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point starting at text[i] and its length in bytes; a broken sequence reads as its
// first byte.
char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (size == 1 || i + size > text.size()) {
        length = 1;
        return lead;
    }
    char32_t c = lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    length = size;
    return c;
}

std::string describe(char32_t c) {
    if (isControl(c)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        return std::string("كنترلي ") + code;
    }
    return std::string("«") + static_cast<char>(c) + "»";
}

}  // namespace

std::optional<std::string> firstForbiddenCharacter(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const char32_t c = codePointAt(utf8, i, length);
        if (isControl(c) || (c < 0x80 && kForbiddenMarks.find(static_cast<char>(c)) != std::string_view::npos))
            return describe(c);
        i += length;
    }
    return std::nullopt;
}

ForbiddenBytes::ForbiddenBytes(unsigned codePage) : m_codePage(codePage) {
    for (int byte = 0; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        m_forbidden[static_cast<std::size_t>(byte)] =
            firstForbiddenCharacter(codecs::decodeCodePage(std::string_view(&stored, 1), codePage)).has_value();
    }
}

std::optional<std::string> ForbiddenBytes::firstIn(std::string_view stored) const {
    for (const char byte : stored) {
        if (m_forbidden[static_cast<unsigned char>(byte)])
            return firstForbiddenCharacter(codecs::decodeCodePage(std::string_view(&byte, 1), m_codePage));
    }
    return std::nullopt;
}

}  // namespace editor
