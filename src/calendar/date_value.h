// The date value shared by every layer: a double whose whole part counts days from 30 December
// 1899 and whose fraction is the time of day. Helpers to take it apart and to build today's.
#pragma once

#include <cstdint>
#include <optional>

namespace calendar {

// Days from 1 January of year 1 (day 1) to 30 December 1899: the offset of the day count used
// for weekdays and calendar arithmetic.
inline constexpr std::int64_t kDateDelta = 693594;
inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// The value rounded to the millisecond, or nothing when it is not a finite value within reach.
std::optional<std::int64_t> totalMilliseconds(double value);

// The whole days of the value (after rounding to the millisecond, truncated towards zero) plus
// kDateDelta; nothing for a value that is not a finite date.
std::optional<std::int64_t> dayNumber(double value);

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
// The time part of the value; for a value before day 0 the time counts forwards as well.
TimeOfDay timeOfDay(double value);

// Fraction of a day, or nothing when a part is out of range.
std::optional<double> encodeTime(int hour, int minute, int second, int millisecond);

// The Gregorian calendar on the day count: civil date to date value and back.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);  // relative to 30 Dec 1899
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);

// Today's local date as a date value (whole days only).
double todayLocal();

}  // namespace calendar
