// Taking date values apart and building them from civil dates and the local clock.
#include "calendar/date_value.h"

#include <cmath>
#include <ctime>

namespace calendar {

// Multiplies days by 86,400,000 and rounds to the nearest millisecond in the current rounding
// mode, so 0.5 gives 43,200,000. The 9.0e18 bound stays below the int64 maximum of about 9.22e18,
// which keeps the cast in range.
std::optional<std::int64_t> totalMilliseconds(double value)
{
    const double scaled = value * static_cast<double>(kMillisecondsPerDay);
    // Beyond about 1e14 days the count no longer fits; such values are no dates.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(std::nearbyint(scaled));
}

std::optional<std::int64_t> dayNumber(double value)
{
    const auto ms = totalMilliseconds(value);
    if (!ms) return std::nullopt;
    // Integer division truncates towards zero, so 1.5 gives 129,600,000 / 86,400,000 = 1, then
    // 693595; -0.25 also gives 0, the same day number as 0.
    return *ms / kMillisecondsPerDay + kDateDelta;
}

TimeOfDay timeOfDay(double value)
{
    const auto ms = totalMilliseconds(value);
    if (!ms) return {};
    // The sign is dropped before the modulo, so -1.25 gives 108,000,000 % 86,400,000 = 21,600,000,
    // which is 6:00.
    std::int64_t rest = (*ms < 0 ? -*ms : *ms) % kMillisecondsPerDay;
    TimeOfDay time;
    time.hour = static_cast<int>(rest / 3'600'000);
    rest %= 3'600'000;
    time.minute = static_cast<int>(rest / 60'000);
    rest %= 60'000;
    time.second = static_cast<int>(rest / 1000);
    time.millisecond = static_cast<int>(rest % 1000);
    return time;
}

std::optional<double> encodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
        millisecond >= 1000)
        return std::nullopt;
    // For example, 12:30:00.000 gives 45,000,000 ms, which is 0.5208333 of a day.
    const std::int64_t ms = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMillisecondsPerDay);
}

// Days from 1970-01-01 of a proleptic Gregorian date, by eras of 400 years.
static std::int64_t unixDaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // The year is counted from March, so that the leap day is the last day of the year; January
    // and February belong to the year before.
    year -= month <= 2;
    // Floor division, so negative years fall into the era below.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The count starts at 0 on 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Equals -25569. It is computed once at static initialisation and used to move between Unix days
// and date values.
static const std::int64_t kUnixDayOfDateZero = unixDaysFromCivil(1899, 12, 30);

std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    return unixDaysFromCivil(year, month, day) - kUnixDayOfDateZero;
}

void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
    // This undoes daysFromCivil: a date value becomes days counted from the March-based origin.
    const std::int64_t z = days + kUnixDayOfDateZero + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted in the previous March-based year, so one is added back.
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

double todayLocal()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The time of day is dropped; only the local civil date becomes the value.
    localtime_r(&now, &local);
    return static_cast<double>(daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                             static_cast<unsigned>(local.tm_mday)));
}

}  // namespace calendar
