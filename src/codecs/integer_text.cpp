// The platform's integer conversion, for 32- and 64-bit results.
#include "codecs/integer_text.h"

#include <limits>

namespace codecs {
namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the number into its magnitude, checked against `decimalLimit` for decimal numbers (the
// largest magnitude with the sign read) and against `bits` for hexadecimal ones.
std::optional<std::int64_t> parse(std::string_view text, unsigned bits)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

    bool hex = false;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        ++pos;
    } else if (text.substr(pos, 2) == "0x" || text.substr(pos, 2) == "0X") {
        hex = true;
        pos += 2;
    }
    if (pos == text.size()) return std::nullopt;  // no digit at all

    const std::uint64_t typeMax = bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
    const std::uint64_t decimalLimit = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? hexDigitValue(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0) return std::nullopt;
        const unsigned base = hex ? 16 : 10;
        const std::uint64_t limit = hex ? typeMax : decimalLimit;
        if (magnitude > (limit - static_cast<unsigned>(digit)) / base) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    if (negative) magnitude = ~magnitude + 1;
    // Two's complement of the type's width, sign-extended to 64 bits.
    if (bits < 64) {
        magnitude &= typeMax;
        if (magnitude >> (bits - 1)) magnitude |= ~typeMax;
    }
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::optional<std::int64_t> parseInt64(std::string_view text)
{
    return parse(text, 64);
}

std::optional<std::int32_t> parseInt32(std::string_view text)
{
    const auto value = parse(text, 32);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace codecs
