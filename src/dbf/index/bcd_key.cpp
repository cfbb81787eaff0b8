// Binary-coded decimal keys: encoding from doubles through their shortest decimal form, and
// comparison digit by digit.
#include "dbf/index/bcd_key.h"

#include "dbf/index/expression_error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace dbf::index {

namespace {

constexpr int kExponentBias = 52;
constexpr int kMaxDigits = 20;
constexpr int kSignBit = 0x80;
constexpr int kDigitCountShift = 2;
constexpr int kDigitCountMask = 0x1F;
constexpr int kMarkerBit = 0x01;

struct Decoded {
    bool negative = false;
    int exponent = 0;      // byte 0 minus the bias
    std::string digits;    // significant digits as characters, no trailing zeros
};

// Reads a key back into sign, exponent and digit text. Keys shorter than two bytes decode as zero.
// The digit count is capped at 20 and by the bytes present, and nibbles above 9 read as 9.
Decoded decode(std::string_view key)
{
    Decoded d;
    if (key.size() < 2) return d;
    const auto countByte = static_cast<unsigned char>(key[1]);
    d.negative = (countByte & kSignBit) != 0;
    d.exponent = static_cast<unsigned char>(key[0]) - kExponentBias;
    int count = (countByte >> kDigitCountShift) & kDigitCountMask;
    count = std::min(count, std::min(kMaxDigits, static_cast<int>(key.size() - 2) * 2));
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(key[static_cast<std::size_t>(2 + i / 2)]);
        const int nibble = i % 2 == 0 ? b >> 4 : b & 0x0F;
        d.digits.push_back(static_cast<char>('0' + std::min(nibble, 9)));
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// A key with no digits, or only zeros, is zero whatever its sign bit.
bool isZero(const Decoded& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

}  // namespace

std::string bcdKeyFromNumber(double value)
{
    if (!std::isfinite(value)) throw ExpressionError("the index key is not a finite number", 1);
    std::string key(kBcdKeyLength, '\0');
    key[0] = static_cast<char>(kExponentBias);
    key[1] = static_cast<char>(kMarkerBit);
    // The zero key has exponent byte 52, only the marker bit in byte 1, and no digits.
    if (std::fabs(value) < 1e-50) return key;
    if (std::fabs(value) > 1e200) throw ExpressionError("the index key is too large for a numeric index", 1);

    // The shortest text that reads back as the same double: d.ddddde[+-]x.
    char text[64];
    // Produces the shortest round-trip scientific form of the magnitude. 1234.5 gives
    // "1.2345e+03", so the digits are "12345", the exponent is 3, and byte 0 becomes 52 + 3 + 1 =
    // 56.
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const std::string_view form(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = form.find('e');
    std::string digits;
    for (char c : form.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped.
    std::from_chars(form.data() + e + 1 + (form[e + 1] == '+' ? 1 : 0), form.data() + form.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Whole numbers keep their digits up to the point (100 stores "100"), as other writers
    // of these files store them.
    if (exponent >= 0 && static_cast<int>(digits.size()) < exponent + 1)
        digits.resize(static_cast<std::size_t>(std::min(exponent + 1, kMaxDigits)), '0');
    // Digits beyond 20 are cut, not rounded.
    if (static_cast<int>(digits.size()) > kMaxDigits) digits.resize(kMaxDigits);

    key[0] = static_cast<char>(kExponentBias + exponent + 1);
    key[1] = static_cast<char>((static_cast<int>(digits.size()) << kDigitCountShift) | kMarkerBit |
                               (value < 0 ? kSignBit : 0));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        auto& b = key[2 + i / 2];
        // Digit i fills the high half of byte 2 + i/2 when i is even; because the key starts
        // zeroed, the two halves can be OR-ed in.
        b = static_cast<char>(static_cast<unsigned char>(b) | (i % 2 == 0 ? digit << 4 : digit));
    }
    return key;
}

double numberFromBcdKey(std::string_view key)
{
    const Decoded d = decode(key);
    if (isZero(d)) return 0;
    // Rebuilds the value as text with the point before the first digit. Digits "12345" with
    // exponent 4 give "0.12345e4", which is 1234.5.
    const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
    return std::strtod(text.c_str(), nullptr);
}

int compareBcdKeys(std::string_view a, std::string_view b)
{
    const Decoded x = decode(a);
    const Decoded y = decode(b);
    const int signX = isZero(x) ? 0 : (x.negative ? -1 : 1);
    const int signY = isZero(y) ? 0 : (y.negative ? -1 : 1);
    // The sign decides first, with zero placed between the negatives and the positives.
    if (signX != signY) return signX < signY ? -1 : 1;
    if (signX == 0) return 0;
    // Same sign: compare magnitudes, then turn the answer round for negative numbers.
    int magnitude = 0;
    if (x.exponent != y.exponent) {
        magnitude = x.exponent < y.exponent ? -1 : 1;
    } else {
        // With equal exponents the digit strings compare as text. Since trailing zeros are gone, a
        // shorter string that is a prefix is the smaller value (0.12 comes before 0.125).
        const int order = x.digits.compare(y.digits);
        magnitude = order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return signX < 0 ? -magnitude : magnitude;
}

}  // namespace dbf::index
