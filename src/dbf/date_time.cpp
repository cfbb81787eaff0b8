// Proleptic Gregorian day arithmetic for the engine's date fields.
#include "dbf/date_time.h"

#include <cmath>

namespace dbf {

namespace {

// Cumulative days before each month, the second row for leap years; entry m minus entry m-1 is the
// length of month m, and entry 12 is the length of the year.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Values read from a damaged file can be anything; day numbers stay inside 32 bits.
double clampDays(double days)
{
    if (!std::isfinite(days)) return 0;
    // The limit is 2147483647 - 693594 - 1 = 2146790052, so adding kDateDelta to a clamped day
    // count still fits an int32.
    constexpr double kLimit = 2147483647.0 - kDateDelta - 1;
    return days < -kLimit ? -kLimit : (days > kLimit ? kLimit : days);
}

std::int64_t daysBeforeYear(std::int64_t year)
{
    const std::int64_t y = year - 1;
    // Days from 1 January of year 1 to 1 January of the given year: for year 5, y = 4 gives 1460 +
    // 1 - 0 + 0 = 1461.
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool isValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int* table = kDaysBeforeMonth[isLeapYear(year) ? 1 : 0];
    return day <= table[month] - table[month - 1];
}

// Day 1 is 1 January of year 1; for 30 December 1899 the sum is 693230 + 334 + 30 = 693594, which
// is kDateDelta.
std::int32_t dayNumber(const CalendarDate& date)
{
    const int* table = kDaysBeforeMonth[isLeapYear(date.year) ? 1 : 0];
    return static_cast<std::int32_t>(daysBeforeYear(date.year) + table[date.month - 1] + date.day);
}

CalendarDate dateFromDayNumber(std::int32_t number)
{
    // Count whole 400-, 100-, 4- and 1-year cycles from 1 January of year 1.
    std::int64_t days = static_cast<std::int64_t>(number) - 1;
    std::int64_t year = 1;
    // A 400-year cycle has 146097 days; negative counts round toward minus infinity so the
    // remainder stays in 0 to 146096.
    std::int64_t cycles = days >= 0 ? days / 146097 : -((-days + 146096) / 146097);
    days -= cycles * 146097;
    year += cycles * 400;
    std::int64_t centuries = days / 36524;
    // The last day of a 400-year cycle would count as a fourth century; capping at 3 keeps it in
    // the leap year 400. Singles are capped the same way: day number 1461 gives 4, capped to 3,
    // leaving 365 days, which is 31 December of year 4.
    if (centuries == 4) centuries = 3;
    days -= centuries * 36524;
    std::int64_t quads = days / 1461;
    days -= quads * 1461;
    std::int64_t singles = days / 365;
    if (singles == 4) singles = 3;
    days -= singles * 365;
    year += centuries * 100 + quads * 4 + singles;
    CalendarDate result;
    result.year = static_cast<int>(year);
    const int* table = kDaysBeforeMonth[isLeapYear(result.year) ? 1 : 0];
    // The month ends up as the last one whose cumulative start is at most the remaining day count.
    int month = 1;
    while (month < 12 && days >= table[month]) ++month;
    result.month = month;
    result.day = static_cast<int>(days - table[month - 1] + 1);
    return result;
}

bool tryEncodeDate(int year, int month, int day, double& dateTime)
{
    if (!isValidDate(year, month, day)) return false;
    // Day number minus kDateDelta, so 30 December 1899 encodes as 0 and 1 January 1900 as 2.
    dateTime = static_cast<double>(dayNumber({year, month, day}) - kDateDelta);
    return true;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, double& time)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    // 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) /
           static_cast<double>(kMSecsPerDay);
    return true;
}

TimeStamp dateTimeToTimeStamp(double dateTime)
{
    dateTime = clampDays(dateTime);
    double whole = std::trunc(dateTime);
    // The time is the fraction's magnitude even for negative values: -1.25 gives day -1 and
    // 21600000 ms (06:00). A fraction rounding up to a whole day carries into the next day, away
    // from zero.
    std::int64_t time = std::llround(std::fabs(dateTime - whole) * kMSecsPerDay);
    if (time >= kMSecsPerDay) {
        time -= kMSecsPerDay;
        whole += dateTime < 0 ? -1 : 1;
    }
    TimeStamp stamp;
    stamp.time = static_cast<std::int32_t>(time);
    stamp.date = static_cast<std::int32_t>(kDateDelta + whole);
    return stamp;
}

double timeStampToDateTime(const TimeStamp& stamp)
{
    const double days = static_cast<double>(stamp.date) - kDateDelta;
    const double time = static_cast<double>(stamp.time) / kMSecsPerDay;
    // Negative days subtract the time, mirroring the magnitude rule of dateTimeToTimeStamp; day 0
    // adds it.
    return days >= 0 ? days + time : days - time;
}

CalendarDate decodeDate(double dateTime)
{
    return dateFromDayNumber(dateTimeToTimeStamp(dateTime).date);
}

ClockTime decodeTime(double dateTime)
{
    std::int32_t ms = dateTimeToTimeStamp(dateTime).time;
    ClockTime t;
    // 45296789 ms splits into 12 h, 34 min, 56 s and 789 ms.
    t.hour = ms / 3600000;
    ms %= 3600000;
    t.minute = ms / 60000;
    ms %= 60000;
    t.second = ms / 1000;
    t.millisecond = ms % 1000;
    return t;
}

double msecStampToDateTime(double msecs)
{
    if (!std::isfinite(msecs)) return 0;
    // The whole part is the day number itself; a remainder outside 0 to one day becomes midnight.
    // Example: 693594 * 86400000 + 43200000 gives day 693594 and 12 hours, so date-time 0.5.
    const double whole = clampDays(std::floor(msecs / kMSecsPerDay));
    TimeStamp stamp;
    stamp.date = static_cast<std::int32_t>(whole);
    const double time = msecs - whole * kMSecsPerDay;
    stamp.time = time >= 0 && time < kMSecsPerDay ? static_cast<std::int32_t>(time) : 0;
    return timeStampToDateTime(stamp);
}

double dateTimeToMSecStamp(double dateTime)
{
    const TimeStamp stamp = dateTimeToTimeStamp(dateTime);
    // The inverse: date-time 0.5 gives 693594 * 86400000 + 43200000.
    return static_cast<double>(stamp.date) * kMSecsPerDay + stamp.time;
}

}  // namespace dbf
