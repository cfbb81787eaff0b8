// The date functions the worker row rules call, all on one shared Persian calendar. Texts are
// UTF-8; failure is false or kNoPersianDate, and the only error raised is ConversionError for a
// short date text that must be a year and is no integer.
#pragma once

#include "calendar/conversion_error.h"
#include "calendar/persian_calendar.h"

#include <string>
#include <string_view>

namespace calendar {

// The date value by which these functions say there is no valid date (before year 1).
inline constexpr double kNoPersianDate = -700000.0;

// The shared calendar, created on first use; null once the program has begun to shut down.
PersianCalendar* persianCalendar();

// Years 1..99 are taken as 1301..1399.
bool isPersianLeapYear(int year);
bool isValidPersianDate(int y, int m, int d);
bool tryStrToPersianDate(std::string_view text);
// Stores the date in `date` when it is valid; otherwise leaves `date` as it was.
void encodePersianDate(int y, int m, int d, double& date);
double persianDateOrDefault(int y, int m, int d);
double strToPersianDateTimeDef(std::string_view text);
// 0 for a month outside 1..12.
int persianDaysInMonth(int y, int m);
// Empty for the value 0 (no date entered); otherwise the value written by the pattern.
std::string formatPersianDateTime(std::string_view pattern, double value);
std::string reformatPersianDate(std::string_view pattern, std::string_view text);

}  // namespace calendar
