// Julian day numbers over the engine's day numbers, and the date texts.
#include "dbf/index/julian_date.h"

#include <cstdio>

namespace dbf::index {

namespace {
// The engine counts 1 January of year 1 as day 1; Julian day numbers count it as 1721426.
constexpr JulianDay kDayNumberToJulianDay = kFirstJulianDay - 1;

bool isBlankText(std::string_view text)
{
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<JulianDay> julianDayFromCivil(int year, int month, int day)
{
    if (!dbf::isValidDate(year, month, day)) return std::nullopt;
    return dbf::dayNumber({year, month, day}) + kDayNumberToJulianDay;
}

bool isValidJulianDay(JulianDay day) { return day >= kFirstJulianDay && day <= kLastJulianDay; }

CivilDate civilFromJulianDay(JulianDay day) { return dbf::dateFromDayNumber(day - kDayNumberToJulianDay); }

std::string dateToDtos(JulianDay day)
{
    if (!isValidJulianDay(day)) return std::string(8, ' ');
    const CivilDate c = civilFromJulianDay(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
    return text;
}

std::optional<JulianDay> dateFromDtos(std::string_view text)
{
    if (isBlankText(text)) return kBlankDate;
    if (text.size() != 8) return std::nullopt;
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    return julianDayFromCivil(number(0, 4), number(4, 2), number(6, 2));
}

std::string dateToDtoc(JulianDay day)
{
    if (!isValidJulianDay(day)) return "  /  /  ";
    const CivilDate c = civilFromJulianDay(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
    return text;
}

int expandTwoDigitYear(int year) { return year < 50 ? 2000 + year : 1900 + year; }

JulianDay dateFromCtod(std::string_view text)
{
    // Three groups of digits; anything between them must be one separator, blanks around.
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    for (int part = 0; part < 3; ++part) {
        skipBlanks();
        if (part > 0) {
            if (i >= text.size() || (text[i] != '/' && text[i] != '-' && text[i] != '.')) return kBlankDate;
            ++i;
            skipBlanks();
        }
        while (i < text.size() && isDigit(text[i]) && digits[part] < 4) {
            parts[part] = parts[part] * 10 + (text[i] - '0');
            ++digits[part];
            ++i;
        }
        if (digits[part] == 0) return kBlankDate;
    }
    skipBlanks();
    if (i != text.size() || digits[0] > 2 || digits[1] > 2) return kBlankDate;
    int year = parts[2];
    if (digits[2] <= 2) year = expandTwoDigitYear(year);
    return julianDayFromCivil(year, parts[0], parts[1]).value_or(kBlankDate);
}

}  // namespace dbf::index
