// Number text routines of numeric fields.
#include "dbf/field_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace dbf {

namespace {

// This is the number of significant digits printf is asked for, and the most that toDecimal ever
// keeps.
constexpr int kSignificantDigits = 15;
// A value whose exponent E is above 15 (that is, 10^15 or more in magnitude) skips the fixed form.
// For example, 1e15 is 0.1 x 10^16.
constexpr int kMaxFixedExponent = 15;

// A value as 0.D x 10^E: digits without leading or trailing zeros (empty for zero).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

// Rounds value (half away from zero) to at most `significant` digits and at most `decimals`
// digits after the point.
DecimalDigits toDecimal(double value, int significant, int decimals)
{
    DecimalDigits result;
    // Zero, infinities and NaN all come back as empty digits, which stands for zero.
    if (value == 0 || !std::isfinite(value)) return result;
    char buffer[64];
    // This prints |value| as "d.ddddddddddddddde+XX", with one digit before the point and 14 after
    // it.
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
    std::string digits;
    digits += buffer[0];
    const char* p = buffer + 2;
    while (*p >= '0' && *p <= '9') digits += *p++;
    // The + 1 turns d.ddd x 10^x into 0.dddd x 10^(x+1). For example, 123.456 gives digits
    // "123456000000000" and exponent 3.
    int exponent = std::atoi(p + 1) + 1;  // past the "e"

    // exponent + decimals is how many digits reach the requested decimal place. For example,
    // 123.456 with 2 decimals keeps min(15, 5) = 5 digits, "12345", and the sixth digit "6" rounds
    // this to "12346", which is 123.46.
    const long keep = std::min<long>(significant, static_cast<long>(exponent) + decimals);
    // A negative count means the value is below half the last decimal place, as with 0.00096 and 2
    // decimals (exponent -3, keep -1), which gives zero. With keep 0, the first digit alone
    // decides: 0.006 with 2 decimals becomes "1" with exponent -1, which is 0.01.
    if (keep < 0) return result;
    if (keep < static_cast<long>(digits.size())) {
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            int i = static_cast<int>(keep) - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return result;
    result.digits = std::move(digits);
    result.exponent = exponent;
    result.negative = value < 0;
    return result;
}

// The digits are written positionally, with the point before digit index e, and digit() supplies
// zeros outside the stored digits. For example, digits "1" with e = -1 give "0.01". The first loop
// writes the whole integer part and every stored decimal; the second pads zeros up to decimals
// only while the width allows.
std::string fixedText(const DecimalDigits& d, int decimals, int width)
{
    const int length = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    const auto digit = [&](int i) { return i >= 0 && i < length ? d.digits[static_cast<std::size_t>(i)] : '0'; };
    std::string text;
    if (d.negative) text += '-';
    if (e <= 0) text += '0';
    bool point = false;
    int afterPoint = 0;
    int i = std::min(e, 0);
    const auto put = [&] {
        if (i == e) {
            text += '.';
            point = true;
        }
        text += digit(i);
        if (point) ++afterPoint;
        ++i;
    };
    while (i < std::max(e, length)) put();
    while (afterPoint < decimals && static_cast<int>(text.size()) + (point ? 0 : 1) < width) put();
    return text;
}

// The digits must not be empty. The text has one digit before the point and exponent E - 1, which
// is left out when 0. For example, digits "1" with exponent 5 give "1E4".
std::string exponentText(const DecimalDigits& d)
{
    std::string text;
    if (d.negative) text += '-';
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1, std::string::npos);
    }
    if (d.exponent - 1 != 0) text += 'E' + std::to_string(d.exponent - 1);
    return text;
}

// The digit count for a second try when the text was too wide by (text length - width).
int refitDigits(const DecimalDigits& d, int textLength, int width)
{
    // The digit count is cut by the overflow. When the integer part alone fills the width, the
    // point also disappears, so one more digit fits. For example, 123.456 at width 3 with 3
    // decimals gives "123.456" (7 characters), k = 6 - 4 + 1 = 3, and the retry gives "123".
    int k = static_cast<int>(d.digits.size()) - (textLength - width);
    if (width - (d.negative ? 1 : 0) == d.exponent) ++k;
    return k;
}

// The text of value in width characters, or empty when no form fits.
std::string numberText(double value, int width, int decimals)
{
    // A non-finite value gives empty text, so the field is left blank.
    if (!std::isfinite(value)) return {};
    const DecimalDigits d = toDecimal(value, kSignificantDigits, decimals);
    if (d.exponent <= kMaxFixedExponent) {
        std::string text = fixedText(d, decimals, width);
        if (static_cast<int>(text.size()) <= width) return text;
        const int k = refitDigits(d, static_cast<int>(text.size()), width);
        // If k is below 1, no digit can fit in fixed form, so the code goes on to the exponent
        // form.
        if (k >= 1) {
            const DecimalDigits shorter = toDecimal(value, k, decimals);
            // Rounding to fewer digits can carry the exponent past the fixed limit.
            if (shorter.exponent <= kMaxFixedExponent) {
                text = fixedText(shorter, decimals, width);
                if (static_cast<int>(text.size()) <= width) return text;
            }
        }
    }
    // Zero has no exponent form, so a zero that did not fit gives empty text.
    if (d.digits.empty()) return {};
    std::string text = exponentText(d);
    if (static_cast<int>(text.size()) <= width) return text;
    // For example, 123456 at width 4 with 0 decimals: the fixed forms "123456" and "123500" are
    // too wide, and "1.23456E5" is 5 characters over, so k = 1, and the retry gives "1E5".
    const int k = refitDigits(d, static_cast<int>(text.size()), width);
    if (k < 1) return {};
    const DecimalDigits shorter = toDecimal(value, k, decimals);
    if (shorter.digits.empty()) return {};
    text = exponentText(shorter);
    return static_cast<int>(text.size()) <= width ? text : std::string();
}

// Callers pass text no longer than width. Without padLeft only the text bytes are written and the
// rest of dest is untouched.
void placeText(char* dest, int width, bool padLeft, char padChar, const std::string& text)
{
    const int length = static_cast<int>(text.size());
    if (padLeft) {
        std::memset(dest, padChar, static_cast<std::size_t>(width - length));
        std::memcpy(dest + width - length, text.data(), text.size());
    } else {
        std::memcpy(dest, text.data(), text.size());
    }
}

}  // namespace

// When the decimal text does not fit and the pad is "0", the whole field becomes "0"s and width is
// returned. Any other pad goes through the float path, which pads with blanks whatever padChar is.
// For example, 12345 at width 4 becomes "1E4", and at width 3 becomes blanks with length 0.
int intToFieldText(char* dest, int width, bool padLeft, char padChar, std::int64_t value)
{
    if (width <= 0) return 0;
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) <= width) {
        placeText(dest, width, padLeft, padChar, text);
        return static_cast<int>(text.size());
    }
    if (padChar == '0') {
        std::memset(dest, '0', static_cast<std::size_t>(width));
        return width;
    }
    return floatToFieldText(dest, width, 0, padLeft, static_cast<double>(value));
}

// A negative decimal count counts as 0. The whole field is blanked first when right-aligning or
// when nothing fits, so left-aligned text overwrites only its own bytes. A blank field returns 0.
int floatToFieldText(char* dest, int width, int decimals, bool padLeft, double value)
{
    if (width <= 0) return 0;
    const std::string text = numberText(value, width, std::max(decimals, 0));
    if (padLeft || text.empty()) std::memset(dest, ' ', static_cast<std::size_t>(width));
    placeText(dest, width, padLeft, ' ', text);
    return static_cast<int>(text.size());
}

bool fieldTextToFloat(const char* text, int length, double defaultValue, double& value)
{
    // Every false return leaves value at defaultValue.
    value = defaultValue;
    // More than 20 characters, the largest "N" or "F" size, is rejected before copying.
    if (length > 20 || length < 0) return false;
    char buffer[21];
    std::memcpy(buffer, text, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    // strlen stops at an embedded NUL, so bytes after it are ignored.
    const int end = static_cast<int>(std::strlen(buffer));

    // blanks, sign, digits with ".", exponent, blanks; nothing else.
    int i = 0;
    while (i < end && buffer[i] == ' ') ++i;
    std::string number;
    // A leading "+" is dropped because std::from_chars does not accept one.
    if (i < end && (buffer[i] == '+' || buffer[i] == '-')) {
        if (buffer[i] == '-') number += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(buffer[i]))) number += buffer[i++], ++mantissaDigits;
    if (i < end && buffer[i] == '.') {
        number += buffer[i++];
        while (i < end && std::isdigit(static_cast<unsigned char>(buffer[i]))) number += buffer[i++], ++mantissaDigits;
    }
    // At least one digit is needed, so ".", "-" or blank text fail, while ".5" and "5." are
    // accepted.
    if (mantissaDigits == 0) return false;
    if (i < end && (buffer[i] == 'e' || buffer[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < end && (buffer[i] == '+' || buffer[i] == '-')) {
            if (buffer[i] == '-') number += '-';
            ++i;
        }
        int exponentDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(buffer[i]))) number += buffer[i++], ++exponentDigits;
        // An exponent letter with no digits after it, as in "1E", fails.
        if (exponentDigits == 0) return false;
    }
    while (i < end && buffer[i] == ' ') ++i;
    // Anything other than trailing blanks fails, such as "1,5" or "12ab".
    if (i != end) return false;

    double parsed = 0;
    const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // std::from_chars uses "." whatever the locale, and reports a result_out_of_range error for
    // values such as "9E999"; any error, leftover character or non-finite result fails.
    if (error != std::errc() || ptr != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool fieldTextToInt64(const char* text, int length, std::int64_t defaultValue, std::int64_t& value)
{
    int i = 0;
    while (i < length && text[i] == ' ') ++i;
    // Empty or all-blank text returns false without touching value. Only the later failure path
    // stores defaultValue.
    if (i >= length) return false;

    bool ok = true;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // A sign with nothing after it fails the exact parse, and the float parse below rejects it
    // too.
    if (i >= length) ok = false;
    std::uint64_t magnitude = 0;
    // A negative number may reach 2^63 in magnitude, one more than the positive limit.
    const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    for (; ok && i < length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // This tests magnitude * 10 + digit <= limit without overflowing. For example, magnitude
        // 922337203685477580 with digit 8 exceeds (limit - 8) / 10 and falls through to the float
        // parse.
        if (magnitude > (limit - digit) / 10) {
            ok = false;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (ok) {
        // Negating in unsigned arithmetic lets 2^63 become the minimum std::int64_t without signed
        // overflow.
        value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        return true;
    }
    // Text with trailing blanks, a point or an exponent ends up here and goes through a double, so
    // integers beyond 2^53 may lose exactness.
    double parsed = 0;
    if (fieldTextToFloat(text, length, 0, parsed)) {
        // For example, "2.5" gives 2 and "3.5" gives 4.
        const double rounded = std::nearbyint(parsed);  // halves to even
        // 2^63 itself is excluded because std::int64_t cannot hold it; -2^63 can.
        if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0) {
            value = static_cast<std::int64_t>(rounded);
            return true;
        }
    }
    value = defaultValue;
    return false;
}

bool fieldTextToInt(const char* text, int length, std::int32_t defaultValue, std::int32_t& value)
{
    std::int64_t wide = 0;
    // If the wide parse fails, value stays untouched; only an out-of-range number stores
    // defaultValue.
    if (!fieldTextToInt64(text, length, defaultValue, wide)) return false;
    if (wide < INT32_MIN || wide > INT32_MAX) {
        value = defaultValue;
        return false;
    }
    value = static_cast<std::int32_t>(wide);
    return true;
}

}  // namespace dbf
