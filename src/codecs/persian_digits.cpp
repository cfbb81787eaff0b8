// Persian and Arabic-Indic digits folded to ASCII digits, one code point or a UTF-8 text, and
// ASCII digits written as Persian ones.
#include "codecs/persian_digits.h"

#include "codecs/utf8.h"

namespace codecs {

char32_t foldPersianDigit(char32_t code)
{
    if (code >= 0x06F0 && code <= 0x06F9) return U'0' + (code - 0x06F0);
    if (code >= 0x0660 && code <= 0x0669) return U'0' + (code - 0x0660);
    return code;
}

std::string foldPersianDigits(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Unit unit = readUtf8(utf8, pos);
        const char32_t folded = unit.valid ? foldPersianDigit(unit.code) : unit.code;
        if (unit.valid && folded != unit.code) out += static_cast<char>(folded);
        else out.append(utf8.substr(pos, unit.length));
        pos += unit.length;
    }
    return out;
}

std::string toPersianDigits(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 2);
    for (const char c : utf8) {
        if (c >= '0' && c <= '9') appendUtf8(out, U'\u06F0' + static_cast<char32_t>(c - '0'));
        else out += c;
    }
    return out;
}

}  // namespace codecs
