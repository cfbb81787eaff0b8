// Persian calendar arithmetic. A 33-year cycle has 12053 days; day 1 of year 1 is date value
// -466699, and 1 Farvardin 1399 is 43910.
#include "calendar/persian_calendar.h"

#include "calendar/date_value.h"

#include <algorithm>
#include <array>

namespace calendar {
namespace {

constexpr int kCycleYears = 33;
constexpr std::int64_t kCycleDays = 12053;
// Eight leap years in 33 give 33*365 + 8 = 12053 days per cycle.
constexpr std::array<int, 8> kLeapPositions = {1, 5, 9, 13, 17, 22, 26, 30};  // year mod 33
constexpr int kMonthDays[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
// A day count from the start of year 1 (1 Farvardin of year 1 is day 1) less this is the date value.
constexpr std::int64_t kEncodeBase = 466700;
// Equals -466699 + kDateDelta; decodeDateFully rejects smaller day numbers.
constexpr std::int64_t kFirstDayNumber = 226895;  // day number of 1 Farvardin of year 1
constexpr std::int64_t kLargestYear = 65535;       // years are 16-bit values

bool isLeapPosition(int position)
{
    return std::find(kLeapPositions.begin(), kLeapPositions.end(), position) != kLeapPositions.end();
}

}  // namespace

PersianCalendar::PersianCalendar()
{
    m_minYear = 1;
    m_maxYear = 9999;
    m_weekStartDay = 7;  // Saturday
    m_weekRule = 0;
    // 12053 / 33 and that divided by 12.
    m_approxDaysPerYear = 365.24242424;
    m_approxDaysPerMonth = 30.436868686666667;
    m_formatSettings = persianFormatSettings();
}

bool PersianCalendar::isLeapYear(int year) const
{
    // The modulo is normalised for negative years. Year 1399 has 1399 % 33 = 13, a leap position.
    return isLeapPosition((year % kCycleYears + kCycleYears) % kCycleYears);
}

int PersianCalendar::daysInAYear(int year) const
{
    return isLeapYear(year) ? 366 : 365;
}

int PersianCalendar::daysInAMonth(int year, int month) const
{
    if (month < 1 || month > 12) return 0;
    // Esfand has 30 days in leap years.
    return kMonthDays[month - 1] + (month == 12 && isLeapYear(year) ? 1 : 0);
}

int PersianCalendar::monthsInAYear(int) const
{
    return 12;
}

bool PersianCalendar::tryEncodeDate(int year, int month, int day, double& date) const
{
    if (!isValidDate(year, month, day)) return false;
    std::int64_t days = day;
    for (int m = 1; m < month; ++m) days += daysInAMonth(year, m);
    // For 1 Farvardin 1399: cycles = 42, and positions 1..12 hold leaps at 1, 5 and 9, adding 4383
    // days. Then 42*12053 + 4384 - 466700 = 43910.
    const int cycles = (year - 1) / kCycleYears;
    // Year cycles*33+k sits at position k, so this counts the years before `year` in its cycle.
    for (int position = (year - 1) % kCycleYears; position >= 1; --position)
        days += isLeapPosition(position) ? 366 : 365;
    date = static_cast<double>(kCycleDays * cycles + days - kEncodeBase);
    return true;
}

bool PersianCalendar::decodeDateFully(double date, DateParts& parts) const
{
    parts = {};
    const auto number = dayNumber(date);
    if (!number || *number < kFirstDayNumber) return false;

    std::int64_t rest = *number - kFirstDayNumber;
    std::int64_t year = 1 + kCycleYears * (rest / kCycleDays);
    rest %= kCycleDays;
    for (int position = 1; position <= kCycleYears; ++position) {
        // Year 33 of a cycle is position 0, which is not a leap year. Because rest is below 12053,
        // the loop breaks before it runs out.
        const int length = isLeapPosition(position % kCycleYears) ? 366 : 365;
        if (rest < length) break;
        rest -= length;
        ++year;
    }
    if (year > kLargestYear) return false;
    const int y = static_cast<int>(year);
    int month = 1;
    while (rest >= daysInAMonth(y, month)) rest -= daysInAMonth(y, month++);
    // The weekday is 1..7 from the day number. 43910 gives 737504 % 7 = 5, so weekday 6.
    parts = {y, month, static_cast<int>(rest) + 1, static_cast<int>(*number % 7) + 1};
    // The result is the leap flag of the decoded year, not success; on failure parts stays all
    // zero.
    return isLeapYear(y);
}

int PersianCalendar::currentYear() const
{
    DateParts parts;
    // If decoding fails, parts.year remains 0.
    decodeDateFully(today(), parts);
    return parts.year;
}

}  // namespace calendar
