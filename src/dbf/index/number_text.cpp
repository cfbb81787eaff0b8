// Decimal rounding works on the value's shortest-enough decimal form (15 significant digits, the
// precision a double holds for every value), so binary noise below that does not tip a half.
#include "dbf/index/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dbf::index {

namespace {
// A finite value as sign, significant digits and the number of digits before the point:
// 2.675 is {false, "267500000000000", 1}, 0.05 is {false, "500000000000000", -1}.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int pointPosition = 0;
};

DecimalDigits toDecimalDigits(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);  // "-2.67500000000000e+00"
    DecimalDigits d;
    const char* p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    d.pointPosition = std::atoi(p + 1) + 1;
    return d;
}

// Keeps `decimals` digits after the point, rounding the first dropped digit half away from zero.
void roundDigits(DecimalDigits& d, int decimals)
{
    const long keep = static_cast<long>(d.pointPosition) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.assign(1, '0');
        d.pointPosition = 1;
        return;
    }
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPosition;
        } else {
            ++d.digits[i - 1];
        }
    }
    if (d.digits.empty()) {
        d.digits.assign(1, '0');
        d.pointPosition = 1;
    }
}

bool isZero(const DecimalDigits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Digit i of the number counted from its first significant digit, 0 outside them.
char digitAt(const DecimalDigits& d, long i)
{
    return i >= 0 && i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
}

std::string fixedText(const DecimalDigits& d, int decimals)
{
    std::string text;
    if (d.negative && !isZero(d)) text.push_back('-');
    if (d.pointPosition <= 0) {
        text.push_back('0');
    } else {
        for (long i = 0; i < d.pointPosition; ++i) text.push_back(digitAt(d, i));
    }
    if (decimals > 0) {
        text.push_back('.');
        for (long i = 0; i < decimals; ++i) text.push_back(digitAt(d, d.pointPosition + i));
    }
    return text;
}
}  // namespace

std::string formatNumber(double value, int length, int decimals)
{
    if (length <= 0) return {};
    if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(length), '*');
    decimals = std::clamp(decimals, 0, length);
    const DecimalDigits exact = toDecimalDigits(value);
    for (int places = decimals; places >= 0; --places) {
        DecimalDigits d = exact;
        roundDigits(d, places);
        std::string text = fixedText(d, places);
        if (text.size() <= static_cast<std::size_t>(length))
            return std::string(static_cast<std::size_t>(length) - text.size(), ' ') + text;
    }
    return std::string(static_cast<std::size_t>(length), '*');
}

double roundNumber(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0) return value;
    decimals = std::clamp(decimals, -400, 400);  // beyond a double's range either way
    DecimalDigits d = toDecimalDigits(value);
    // Rounding at or beyond the 15th significant digit changes nothing a double can tell apart.
    if (d.pointPosition + decimals >= static_cast<int>(d.digits.size())) return value;
    roundDigits(d, decimals);
    std::string text = d.negative ? "-0." : "0.";
    text += d.digits;
    text += 'e';
    text += std::to_string(d.pointPosition);
    const double rounded = std::strtod(text.c_str(), nullptr);
    return rounded == 0 ? 0.0 : rounded;
}

double parseLeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.push_back(text[i++]);
    bool anyDigit = false;
    auto takeDigits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number.push_back(text[i++]);
            anyDigit = true;
        }
    };
    takeDigits();
    if (i < text.size() && text[i] == '.') {
        number.push_back(text[i++]);
        takeDigits();
    }
    if (!anyDigit) return 0;
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace dbf::index
