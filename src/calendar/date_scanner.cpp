// The date parser. Dates are read from the text with blanks and control characters trimmed from
// both ends; a date must then reach the end of the untrimmed text to count as the whole text, so
// a delimited date with blanks around it is no date, while an undelimited one is.
#include "calendar/date_scanner.h"

#include "calendar/calendar_base.h"
#include "calendar/conversion_error.h"
#include "calendar/date_value.h"
#include "calendar/utf16.h"
#include "codecs/integer_text.h"

namespace calendar {
namespace {

void skipBlanks(std::u16string_view s, std::size_t& pos)
{
    while (pos < s.size() && s[pos] == u' ') ++pos;
}

// Blanks, then ASCII digits while the value is below 1000 (so at most four); at least one.
bool scanNumber(std::u16string_view s, std::size_t& pos, int& value, std::size_t& digits)
{
    skipBlanks(s, pos);
    const std::size_t start = pos;
    int n = 0;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && n < 1000) n = n * 10 + (s[pos++] - u'0');
    if (pos == start) return false;
    value = n;
    digits = pos - start;
    return true;
}

bool scanChar(std::u16string_view s, std::size_t& pos, char16_t c)
{
    skipBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool scanString(std::u16string_view s, std::size_t& pos, std::u16string_view symbol)
{
    // An empty symbol never matches, so a calendar with an empty AM or PM string falls through to
    // the English marker.
    if (symbol.empty()) return false;
    skipBlanks(s, pos);
    if (s.size() - pos < symbol.size()) return false;
    for (std::size_t i = 0; i < symbol.size(); ++i)
        if (foldAscii(s[pos + i]) != foldAscii(symbol[i])) return false;
    pos += symbol.size();
    return true;
}

std::u16string_view trimControls(std::u16string_view s)
{
    std::size_t begin = 0, end = s.size();
    while (begin < end && s[begin] <= u' ') ++begin;
    while (end > begin && s[end - 1] <= u' ') --end;
    return s.substr(begin, end - begin);
}

// A part of an undelimited date; anything that is not a number counts as 0.
int lenientNumber(std::u16string_view part)
{
    // A bad part does not throw; the 0 it becomes as a month or day makes isValidDate refuse the
    // date.
    return codecs::parseInt32(toUtf8(part)).value_or(0);
}

}  // namespace

DateScanner::DateScanner(const CalendarBase& calendar)
    : m_calendar(calendar),
      m_timeAM(toUtf16(calendar.formatSettings().timeAMString)),
      m_timePM(toUtf16(calendar.formatSettings().timePMString))
{
}

DateScanner::DateOrder DateScanner::dateOrder() const
{
    // The first of d, m or y in shortDateFormat fixes the order: "yyyy/MM/dd" gives
    // year-month-day, and a format with none of them also falls back to year-month-day.
    for (const char c : m_calendar.formatSettings().shortDateFormat) {
        switch (c) {
        case 'd': case 'D': return DateOrder::DayMonthYear;
        case 'm': case 'M': return DateOrder::MonthDayYear;
        case 'y': case 'Y': return DateOrder::YearMonthDay;
        default: break;
        }
    }
    return DateOrder::YearMonthDay;
}

// Two-digit years fall in the century of (current year - window), never the next one.
int DateScanner::centuryBase() const
{
    // For example, current year 2024 with a window of 50 gives 1974 / 100 * 100 = 1900, so a year
    // of 24 becomes 1924.
    return (m_calendar.currentYear() - m_calendar.formatSettings().twoDigitYearCenturyWindow) / 100 * 100;
}

bool DateScanner::scanUndelimitedDate(std::u16string_view trimmed, std::u16string_view text,
                                      std::string_view original, std::size_t& pos, double& date) const
{
    int year = 0, month = 0, day = 0;
    const auto part = [&](std::size_t first, std::size_t length) { return lenientNumber(trimmed.substr(first, length)); };
    const DateOrder order = dateOrder();
    // The trimmed length picks the layout; lengths 3, 5, 7 and over 8 are no date.
    switch (trimmed.size()) {
    case 1:
    case 2:
    case 4: {
        // A bare year; the untrimmed text must be an integer, and if it is not that is an error.
        const auto value = codecs::parseInt32(original);
        // This throw is not caught in this file, so it escapes tryStrToDate and tryStrToDateTime,
        // which otherwise only return false.
        if (!value) throw ConversionError(original, "Integer");
        year = *value;
        month = 1;
        day = 1;
        break;
    }
    case 6:
        // Two-digit fields: with year-month-day order "900401" gives year 90, month 4, day 1, and
        // 90 then gets the century base.
        if (order == DateOrder::YearMonthDay) year = part(0, 2), month = part(2, 2), day = part(4, 2);
        else if (order == DateOrder::DayMonthYear) day = part(0, 2), month = part(2, 2), year = part(4, 2);
        else month = part(0, 2), day = part(2, 2), year = part(4, 2);
        break;
    case 8:
        if (order == DateOrder::YearMonthDay) year = part(0, 4), month = part(4, 2), day = part(6, 2);
        else if (order == DateOrder::DayMonthYear) day = part(0, 2), month = part(2, 2), year = part(4, 4);
        else month = part(0, 2), day = part(2, 2), year = part(4, 4);
        break;
    default:
        return false;
    }
    // pos jumps to the end of the untrimmed text, so blanks around an undelimited date still pass
    // the callers' whole-text check.
    pos = text.size();
    // Any year 1..99, a bare "7" included, is moved into the century base; 0 and 100 or more stay
    // as read.
    if (year >= 1 && year <= 99) year += centuryBase();
    return m_calendar.tryEncodeDate(year, month, day, date);
}

bool DateScanner::scanDate(std::u16string_view text, std::string_view original, std::size_t& pos, double& date) const
{
    const char16_t separator = static_cast<unsigned char>(m_calendar.formatSettings().dateSeparator);
    std::u16string trimmed(trimControls(text));
    // Backslash and slash both become the settings' separator, so "1990\04\01" and "1990/04/01"
    // read alike.
    for (auto& c : trimmed)
        if (c == u'\\') c = separator;
    for (auto& c : trimmed)
        if (c == u'/') c = separator;
    if (trimmed.find(separator) == std::u16string::npos)
        return scanUndelimitedDate(trimmed, text, original, pos, date);

    std::size_t p = 0;
    int first, second, third;
    std::size_t firstDigits, secondDigits, thirdDigits;
    // At least two numbers with a separator between them are needed.
    if (!scanNumber(trimmed, p, first, firstDigits) || !scanChar(trimmed, p, separator) ||
        !scanNumber(trimmed, p, second, secondDigits))
        return false;

    int year, month, day;
    const DateOrder order = dateOrder();
    if (scanChar(trimmed, p, separator)) {
        if (!scanNumber(trimmed, p, third, thirdDigits)) return false;
        std::size_t yearDigits;
        if (order == DateOrder::YearMonthDay) year = first, month = second, day = third, yearDigits = firstDigits;
        else if (order == DateOrder::DayMonthYear) day = first, month = second, year = third, yearDigits = thirdDigits;
        else month = first, day = second, year = third, yearDigits = thirdDigits;
        // yearDigits counts leading zeros, so "0090" stays year 90 while "90" gets the century
        // base.
        if (yearDigits <= 2) year += centuryBase();
    } else {
        // Two numbers alone take the current year; year-first order still reads them as month then
        // day.
        year = m_calendar.currentYear();
        if (order == DateOrder::DayMonthYear) day = first, month = second;
        else month = first, day = second;
    }
    // One trailing separator and blanks are allowed. pos counts positions in the trimmed copy
    // while callers measure it against the untrimmed text, which is why blanks around a delimited
    // date leave it short of the end.
    scanChar(trimmed, p, separator);
    skipBlanks(trimmed, p);
    pos = p;
    return m_calendar.tryEncodeDate(year, month, day, date);
}

// An AM or PM marker: the calendar's own, or the English one.
bool DateScanner::scanMarker(std::u16string_view text, std::size_t& pos, int& baseHour) const
{
    // The calendar's own marker is tried before the English one; both match ignoring ASCII case.
    if (scanString(text, pos, m_timeAM) || scanString(text, pos, u"AM")) {
        baseHour = 0;
        return true;
    }
    if (scanString(text, pos, m_timePM) || scanString(text, pos, u"PM")) {
        baseHour = 12;
        return true;
    }
    return false;
}

bool DateScanner::scanTime(std::u16string_view text, std::size_t& pos, double& time) const
{
    const auto& settings = m_calendar.formatSettings();
    const char16_t timeSeparator = static_cast<unsigned char>(settings.timeSeparator);
    const char16_t decimalSeparator = static_cast<unsigned char>(settings.decimalSeparator);
    int baseHour = -1;
    // A marker may come first, as in "PM 3:15".
    if (scanMarker(text, pos, baseHour)) skipBlanks(text, pos);

    int hour, minute = 0, second = 0, millisecond = 0;
    std::size_t digits;
    if (!scanNumber(text, pos, hour, digits)) return false;
    if (scanChar(text, pos, timeSeparator)) {
        if (!scanNumber(text, pos, minute, digits)) return false;
        if (scanChar(text, pos, timeSeparator)) {
            if (!scanNumber(text, pos, second, digits)) return false;
            // Milliseconds follow only seconds and the decimal separator; that separator with no
            // number after it fails the whole time.
            if (scanChar(text, pos, decimalSeparator) && !scanNumber(text, pos, millisecond, digits)) return false;
        }
    }
    if (baseHour < 0) scanMarker(text, pos, baseHour);
    if (baseHour >= 0) {
        // With a marker the hour must be 1..12; 12 becomes 0 first, so "12 AM" is hour 0, "12 PM"
        // hour 12 and "3 PM" hour 15.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    skipBlanks(text, pos);
    const auto value = encodeTime(hour, minute, second, millisecond);
    // A time encodeTime refuses is no time.
    if (!value) return false;
    time = *value;
    return true;
}

bool DateScanner::tryStrToDate(std::string_view text, double& date) const
{
    const std::u16string wide = toUtf16(text);
    std::size_t pos = 0;
    double value;
    // The date must reach the end of the untrimmed text.
    if (!scanDate(wide, text, pos, value) || pos < wide.size()) return false;
    date = value;
    return true;
}

bool DateScanner::tryStrToDateTime(std::string_view text, double& value) const
{
    const std::u16string wide = toUtf16(text);
    std::size_t pos = 0;
    double date = 0, time = 0;
    // The time after a date is read from the untrimmed text, from where the date scan stopped.
    if (scanDate(wide, text, pos, date) && (pos >= wide.size() || scanTime(wide, pos, time))) {
        // A date value below zero takes the time by subtraction, so the time adds to its magnitude
        // just as it does for a positive date.
        value = date < 0 ? date - time : date + time;
        return true;
    }
    // Reached when no date is read or the text after it is no time; the whole text is then tried
    // as a time alone, which must reach the end.
    std::size_t timePos = 0;
    if (scanTime(wide, timePos, time) && timePos >= wide.size()) {
        value = time;
        return true;
    }
    return false;
}

}  // namespace calendar
