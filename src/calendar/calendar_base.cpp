// The base calendar's Gregorian arithmetic and its default (English) settings.
#include "calendar/calendar_base.h"

#include "calendar/date_formatter.h"
#include "calendar/date_scanner.h"
#include "calendar/date_value.h"

namespace calendar {
namespace {

// Every calendar starts from these English settings until setFormatSettings replaces them; the
// date and time separators and the two-digit year window keep their FormatSettings defaults.
FormatSettings defaultFormatSettings()
{
    FormatSettings s;
    s.shortDateFormat = "yyyy/MM/dd";
    s.longDateFormat = "dddd, MMMM d, yyyy";
    s.timeAMString = "AM";
    s.timePMString = "PM";
    s.shortTimeFormat = "hh:mm AMPM";
    s.longTimeFormat = "hh:mm:ss AMPM";
    s.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

// Years are 16-bit values; a date value further out is no date.
constexpr std::int64_t kLargestYear = 65535;

// Indexed by month - 1; February gets its leap day in daysInAMonth, not here.
constexpr int kGregorianMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

// setClock can replace todayLocal, which moves currentYear and with it the century that two-digit
// years are given.
CalendarBase::CalendarBase()
    : m_formatSettings(defaultFormatSettings()), m_clock(todayLocal)
{
}

CalendarBase::~CalendarBase() = default;

bool CalendarBase::tryEncodeDate(int year, int month, int day, double& date) const
{
    // Validation goes through the virtual month and day counts; on failure date is left as it was.
    if (!isValidDate(year, month, day)) return false;
    date = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    return true;
}

bool CalendarBase::decodeDateFully(double date, DateParts& parts) const
{
    // Cleared first, so every failure path leaves all parts 0. The result is the leap flag, not
    // success: a valid date in a common year also returns false, so only parts shows whether
    // decoding worked.
    parts = {};
    const auto number = dayNumber(date);
    if (!number || *number <= 0) return false;
    std::int64_t year;
    unsigned month, day;
    civilFromDays(*number - kDateDelta, year, month, day);
    if (year > kLargestYear) return false;
    // number is positive here, so the weekday lands in 1..7; for example, day number 7 gives 7 % 7
    // + 1 = 1.
    parts = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(*number % 7 + 1)};
    return isLeapYear(parts.year);
}

int CalendarBase::currentYear() const
{
    DateParts parts;
    // The leap flag is ignored; a today that does not decode leaves year 0, and 0 is returned.
    decodeDateFully(today(), parts);
    return parts.year;
}

bool CalendarBase::isLeapYear(int year) const
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int CalendarBase::daysInAYear(int year) const
{
    return isLeapYear(year) ? 366 : 365;
}

int CalendarBase::daysInAMonth(int year, int month) const
{
    // Checked before indexing, so month 0 or 13 gives 0 rather than reading outside the table.
    if (month < 1 || month > 12) return 0;
    return kGregorianMonthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int CalendarBase::monthsInAYear(int) const
{
    return 12;
}

bool CalendarBase::isValidDate(int year, int month, int day) const
{
    // The && order means daysInAMonth only ever sees a month already inside 1..monthsInAYear.
    return year >= m_minYear && year <= m_maxYear && month >= 1 && month <= monthsInAYear(year) && day >= 1 &&
           day <= daysInAMonth(year, month);
}

bool CalendarBase::tryStrToDate(std::string_view text, double& date) const
{
    // A fresh scanner per call copies the current AM/PM strings, so settings changed between calls
    // take effect.
    return DateScanner(*this).tryStrToDate(text, date);
}

bool CalendarBase::tryStrToDateTime(std::string_view text, double& value) const
{
    return DateScanner(*this).tryStrToDateTime(text, value);
}

std::string CalendarBase::dateTimeToString(std::string_view pattern, double value) const
{
    return DateFormatter(*this).format(pattern, value);
}

}  // namespace calendar
