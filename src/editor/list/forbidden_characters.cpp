// Finding forbidden characters in decoded text and in stored bytes.
#include "editor/list/forbidden_characters.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "codecs/code_page.h"
#include "codecs/iran_system.h"

namespace editor {

namespace {

// These marks are tested only on decoded code points below 0x80.
constexpr std::string_view kForbiddenMarks = "\"'<>&";
// What the quick look looks for besides the bytes below 0x20: the marks, and DEL.
constexpr std::string_view kLookedForBytes = "\"'<>&\x7F";

// Tab, CR and LF count as controls, as do DEL and the C1 range 0x80 to 0x9F.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point starting at text[i] and its length in bytes; a broken sequence reads as its
// first byte.
char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // A stray continuation byte, or a sequence cut short by the end, reads as its lone byte. Its
    // value lands in 0x80 to 0xFF, so one in 0x80 to 0x9F is reported as a control. The following
    // bytes are not checked for the continuation pattern.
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
    // This branch is reached only for the ASCII marks, so the narrowing cast is exact.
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

// Each stored byte from 1 to 255 is decoded alone through the codec and marked when its text holds
// a forbidden character; byte 0 is skipped by the loop.
ForbiddenBytes::ForbiddenBytes(Decoder decode, unsigned codePage) : m_decode(decode), m_codePage(codePage) {
    for (int byte = 1; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        m_forbidden[static_cast<std::size_t>(byte)] =
            firstForbiddenCharacter(m_decode(std::string_view(&stored, 1), m_codePage)).has_value();
    }
}

ForbiddenBytes ForbiddenBytes::ofCodePage(unsigned codePage) { return ForbiddenBytes(codecs::decodeCodePage, codePage); }

ForbiddenBytes ForbiddenBytes::ofIranSystem() {
    // The Iran System codec takes no code page, so 0 is passed through unused.
    return ForbiddenBytes([](std::string_view stored, unsigned) { return codecs::iranSystemToUnicode(stored); }, 0);
}

// When this holds, every byte the table marks is one the vector scan looks for, so a false from
// mayHoldForbiddenBytes rules out any finding by firstIn.
bool ForbiddenBytes::coveredByQuickLook() const {
    for (int byte = 0; byte < 256; ++byte) {
        const bool lookedFor = byte < 0x20 || kLookedForBytes.find(static_cast<char>(byte)) != std::string_view::npos;
        if (m_forbidden[static_cast<std::size_t>(byte)] && !lookedFor) return false;
    }
    return true;
}

bool mayHoldForbiddenBytes(std::string_view bytes) {
    // Sixteen bytes at a time, compared all at once (the compiler's vector types).
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    constexpr std::size_t kStep = sizeof(Bytes16);
    std::size_t i = 0;
    for (; i + kStep <= bytes.size(); i += kStep) {
        Bytes16 x;
        std::memcpy(&x, bytes.data() + i, kStep);
        auto hit = x < 0x20;
        for (const char looked : kLookedForBytes) hit |= x == static_cast<unsigned char>(looked);
        std::uint64_t halves[2];
        // The 16-lane mask is copied into two 64-bit words, so a single OR tests whether any lane
        // hit.
        std::memcpy(halves, &hit, sizeof halves);
        if ((halves[0] | halves[1]) != 0) return true;
    }
    // The tail of fewer than sixteen bytes is checked one byte at a time against the same set.
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x20 || kLookedForBytes.find(bytes[i]) != std::string_view::npos) return true;
    }
    return false;
}

// The first marked byte in stored order is decoded again only to describe it.
std::optional<std::string> ForbiddenBytes::firstIn(std::string_view stored) const {
    for (const char byte : stored) {
        if (m_forbidden[static_cast<unsigned char>(byte)])
            return firstForbiddenCharacter(m_decode(std::string_view(&byte, 1), m_codePage));
    }
    return std::nullopt;
}

}  // namespace editor
