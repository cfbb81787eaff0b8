// Gregorian calendar arithmetic on Julian day numbers (the civil-from-days algorithm counted from
// 1 March of year 0, shifted by the Julian day of that date) and the date texts.
#include "dbf/index/julian_date.h"

#include <cstdio>

namespace dbf::index {

namespace {
// Julian day number of 1 March of year 0 (proleptic Gregorian), the origin of the algorithm.
constexpr long kMarch1Year0 = 1721120;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isBlankText(std::string_view text)
{
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool isValidCivilDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::optional<JulianDay> julianDayFromCivil(int year, int month, int day)
{
    if (!isValidCivilDate(year, month, day)) return std::nullopt;
    // Count from March so that the leap day is the last day of the counted year.
    const long y = month <= 2 ? year - 1 : year;
    const long era = y / 400;  // years are positive here
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<JulianDay>(era * 146097 + dayOfEra + kMarch1Year0);
}

bool isValidJulianDay(JulianDay day) { return day >= kFirstJulianDay && day <= kLastJulianDay; }

CivilDate civilFromJulianDay(JulianDay day)
{
    const long z = static_cast<long>(day) - kMarch1Year0;
    const long era = z / 146097;
    const long dayOfEra = z - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const int d = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yearOfEra + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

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
