// UTF-8 reading and writing for the codecs: one code point at a time, strict about what is valid,
// so that every converter treats malformed input the same way (each stray byte is one bad unit).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace codecs {

struct Utf8Unit {
    char32_t code;       // the code point; meaningless when !valid
    std::size_t length;  // bytes consumed: the sequence, or 1 for a byte that starts no valid sequence
    bool valid;
};

// Reads the unit starting at pos (pos < text.size()). Overlong forms, surrogates, values above
// U+10FFFF and cut-off sequences are invalid and consume exactly one byte.
Utf8Unit readUtf8(std::string_view text, std::size_t pos);

void appendUtf8(std::string& out, char32_t code);

}  // namespace codecs
