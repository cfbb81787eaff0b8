// Gregorian dates and the two date representations values travel in: the date-time double
// (days since 30 December 1899, the fraction being the time of day) and the time stamp
// (day number counting 1 January of year 1 as day 1, milliseconds of the day).
#pragma once

#include <cstdint>

namespace dbf {

inline constexpr std::int32_t kDateDelta = 693594;  // day number of 30 December 1899
inline constexpr std::int64_t kMSecsPerDay = 86400000;

struct TimeStamp {
    std::int32_t time = 0;  // milliseconds since midnight
    std::int32_t date = 0;  // day number, 1 January of year 1 = 1
};

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const ClockTime&) const = default;
};

bool isLeapYear(int year);
bool isValidDate(int year, int month, int day);  // years 1 to 9999
std::int32_t dayNumber(const CalendarDate& date);
CalendarDate dateFromDayNumber(std::int32_t dayNumber);

// False for an impossible date or time.
bool tryEncodeDate(int year, int month, int day, double& dateTime);
bool tryEncodeTime(int hour, int minute, int second, int millisecond, double& time);
CalendarDate decodeDate(double dateTime);
ClockTime decodeTime(double dateTime);

TimeStamp dateTimeToTimeStamp(double dateTime);
double timeStampToDateTime(const TimeStamp& stamp);
// Milliseconds since 1 January of year 1 with one day added (the time stamp as one number).
double msecStampToDateTime(double msecs);
double dateTimeToMSecStamp(double dateTime);

}  // namespace dbf
