// Calendar dates as Julian day numbers, the form in which dBase index files keep date keys,
// and the date texts of the expression language: DTOS "YYYYMMDD", DTOC and CTOD "MM/DD/YY".
// Dates are proleptic Gregorian, years 1 to 9999; the day arithmetic is the engine's.
#pragma once

#include "dbf/date_time.h"
#include "dbf/index/expression_value.h"

#include <optional>
#include <string>
#include <string_view>

namespace dbf::index {

using CivilDate = dbf::CalendarDate;

inline constexpr JulianDay kFirstJulianDay = 1721426;  // 1 January 0001
inline constexpr JulianDay kLastJulianDay = 5373484;   // 31 December 9999
// Day 0 of the system's date-time doubles, 30 December 1899.
inline constexpr JulianDay kDateTimeEpochJulianDay = 2415019;

// Nothing for a date outside years 1 to 9999 or a day the month does not have.
std::optional<JulianDay> julianDayFromCivil(int year, int month, int day);
// Expects a day between kFirstJulianDay and kLastJulianDay.
CivilDate civilFromJulianDay(JulianDay day);
bool isValidJulianDay(JulianDay day);

// "YYYYMMDD", eight blanks for the blank date.
std::string dateToDtos(JulianDay day);
// "YYYYMMDD" as a date field stores it; blank (or all-blank) text is the blank date, anything
// else that is not a valid date gives nothing.
std::optional<JulianDay> dateFromDtos(std::string_view text);
// "MM/DD/YY", "  /  /  " for the blank date.
std::string dateToDtoc(JulianDay day);
// Month, day and year separated by "/", "-" or "."; a two-digit year is read in the window
// 1950-2049, as xBase programs read them since 2000. Blank text and impossible dates give
// the blank date.
JulianDay dateFromCtod(std::string_view text);
// Year of a two-digit year in the window 1950-2049.
int expandTwoDigitYear(int year);

}  // namespace dbf::index
