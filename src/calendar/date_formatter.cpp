// The date formatter. Letters are codes without regard to case and a run of one letter is one
// code of that length; quoted text is copied; formats named by a code (ddddd, c, t) expand inside
// the pattern, but only one level down, so settings that name each other cannot loop.
#include "calendar/date_formatter.h"

#include "calendar/utf16.h"

#include <string>

namespace calendar {
namespace {

// append cuts each piece to the room left, so no pattern, however much it expands, grows the
// result past this many UTF-16 units.
constexpr std::size_t kMaxOutput = 256;
// Depth 0 is the caller's pattern and depth 1 a format named inside it; depth 2 is refused, so a
// shortDateFormat of "ddddd" writes nothing instead of recursing.
constexpr int kMaxDepth = 2;

// ASCII only; every other UTF-16 unit passes unchanged, so non-Latin letters never become codes.
char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool isLetter(char16_t c)
{
    return upper(c) >= u'A' && upper(c) <= u'Z';
}

bool startsWithIgnoringCase(std::u16string_view text, std::size_t pos, std::u16string_view prefix)
{
    // Guards the length so a prefix longer than what remains after pos matches nothing; pos must
    // not exceed text.size().
    if (text.size() - pos < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[pos + i]) != upper(prefix[i])) return false;
    return true;
}

// Whether an AM/PM, A/P or AMPM code follows `from` outside quotes: the hour is then 1..12.
bool laterHoldsHalfDayMarker(std::u16string_view pattern, std::size_t from)
{
    // Either quote mark flips the same flag.
    bool quoted = false;
    for (std::size_t i = from; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (!quoted && upper(c) == u'A' &&
                   (startsWithIgnoringCase(pattern, i, u"AM/PM") || startsWithIgnoringCase(pattern, i, u"A/P") ||
                    startsWithIgnoringCase(pattern, i, u"AMPM"))) {
            return true;
        }
    }
    return false;
}

}  // namespace

DateFormatter::DateFormatter(const CalendarBase& calendar)
    : m_calendar(calendar)
{
}

std::string DateFormatter::format(std::string_view pattern, double value)
{
    // Decoded once into members before appending; a value with no date leaves year, month, day and
    // weekday at 0, so names write nothing and numbers write zeros.
    m_calendar.decodeDateFully(value, m_date);
    m_time = timeOfDay(value);
    m_out.clear();
    appendFormat(pattern.empty() ? std::u16string(u"C") : toUtf16(pattern), 0);
    return toUtf8(m_out);
}

void DateFormatter::append(std::u16string_view text)
{
    // m_out is only grown here and starts empty in format, so its size never passes kMaxOutput and
    // the subtraction cannot wrap; once full, each append writes nothing.
    m_out.append(text.substr(0, kMaxOutput - m_out.size()));
}

void DateFormatter::append(const std::string& utf8)
{
    append(toUtf16(utf8));
}

void DateFormatter::appendNumber(int value, int minDigits)
{
    std::string digits = std::to_string(value);
    // Pads with leading zeros up to minDigits: 7 with 2 gives "07", while 1990 with 2 stays
    // "1990".
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    append(digits);
}

// Names are numbered from 1; 0 (no date) writes nothing.
void DateFormatter::appendName(const auto& names, int index)
{
    if (index >= 1 && index <= static_cast<int>(names.size())) append(names[static_cast<std::size_t>(index) - 1]);
}

void DateFormatter::appendNestedFormat(const std::string& pattern, int depth)
{
    appendFormat(toUtf16(pattern), depth + 1);
}

void DateFormatter::appendFormat(std::u16string_view pattern, int depth)
{
    if (depth >= kMaxDepth) return;
    const FormatSettings& settings = m_calendar.formatSettings();
    // The last code letter seen, so an m after an h with only non-letters between (hh:mm) means
    // minutes; any letter counts, so in "hhxmm" the mm is a month again.
    char16_t lastLetter = u' ';
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char16_t starter = pattern[i++];
        char16_t code = upper(starter);
        if (isLetter(starter)) {
            if (code == u'M' && lastLetter == u'H') code = u'N';  // hh:mm means minutes
            lastLetter = code;
        }
        // Counts the starter plus the units after it that equal it ignoring case, moving i past
        // them: "MMMM" gives 4 and "Mm" gives 2.
        const auto takeCount = [&] {
            int count = 1;
            while (i < pattern.size() && upper(pattern[i]) == upper(starter)) ++i, ++count;
            return count;
        };
        switch (code) {
        case u'Y': {
            const int count = takeCount();
            // Two or fewer y's write the year mod 100 in two digits, so 1990 gives "90"; three or
            // more write at least four digits.
            if (count <= 2) appendNumber(m_date.year % 100, 2);
            else appendNumber(m_date.year, 4);
            break;
        }
        case u'M': {
            const int count = takeCount();
            // "M" gives 4 for April, "MM" gives "04", "MMM" the short name and longer runs the
            // long name.
            if (count <= 2) appendNumber(m_date.month, count);
            else if (count == 3) appendName(settings.shortMonthNames, m_date.month);
            else appendName(settings.longMonthNames, m_date.month);
            break;
        }
        case u'D': {
            const int count = takeCount();
            if (count <= 2) appendNumber(m_date.day, count);
            else if (count == 3) appendName(settings.shortDayNames, m_date.dayOfWeek);
            else if (count == 4) appendName(settings.longDayNames, m_date.dayOfWeek);
            else if (count == 5) appendNestedFormat(settings.shortDateFormat, depth);
            else appendNestedFormat(settings.longDateFormat, depth);
            break;
        }
        case u'H': {
            const int count = takeCount();
            int hour = m_time.hour;
            // Only codes after the hour count, so "hh AMPM" maps 0 to 12 and 13..23 to 1..11,
            // while "AMPM hh" keeps 0..23.
            if (laterHoldsHalfDayMarker(pattern, i)) {
                if (hour == 0) hour = 12;
                else if (hour > 12) hour -= 12;
            }
            appendNumber(hour, std::min(count, 2));
            break;
        }
        case u'N':
            appendNumber(m_time.minute, std::min(takeCount(), 2));
            break;
        case u'S':
            appendNumber(m_time.second, std::min(takeCount(), 2));
            break;
        case u'Z':
            appendNumber(m_time.millisecond, std::min(takeCount(), 3));
            break;
        case u'T':
            // "t" expands shortTimeFormat; "tt" and longer runs expand longTimeFormat.
            appendNestedFormat(takeCount() == 1 ? settings.shortTimeFormat : settings.longTimeFormat, depth);
            break;
        case u'A': {
            // i has already moved past the A, so at points back at it for the prefix checks.
            const std::size_t at = i - 1;
            const bool afternoon = m_time.hour >= 12;
            if (startsWithIgnoringCase(pattern, at, u"AM/PM")) {
                // The half is copied from the pattern as typed, so its case follows the pattern;
                // the afternoon half starts three units on.
                append(pattern.substr(afternoon ? at + 3 : at, 2));  // as written: "am" or "PM" ...
                i = at + 5;
            } else if (startsWithIgnoringCase(pattern, at, u"A/P")) {
                append(pattern.substr(afternoon ? at + 2 : at, 1));
                i = at + 3;
            } else if (startsWithIgnoringCase(pattern, at, u"AMPM")) {
                append(afternoon ? settings.timePMString : settings.timeAMString);
                i = at + 4;
            } else if (startsWithIgnoringCase(pattern, at, u"AAAA")) {
                appendName(settings.longDayNames, m_date.dayOfWeek);
                i = at + 4;
            } else if (startsWithIgnoringCase(pattern, at, u"AAA")) {
                appendName(settings.shortDayNames, m_date.dayOfWeek);
                i = at + 3;
            } else {
                // A lone A is copied as written and i stays just past it, so the next A starts a
                // fresh check.
                append(std::u16string_view(&starter, 1));
            }
            break;
        }
        case u'C':
            // Any run of c means the same and is consumed whole.
            takeCount();
            appendNestedFormat(settings.shortDateFormat, depth);
            // The time is added only when hour, minute or second is nonzero; milliseconds alone do
            // not count.
            if (m_time.hour != 0 || m_time.minute != 0 || m_time.second != 0) {
                append(u" ");
                appendNestedFormat(settings.longTimeFormat, depth);
            }
            break;
        case u'/': {
            // The setting is one byte widened through unsigned char, so a byte above 127 becomes
            // code point 128..255 rather than a negative value.
            const char16_t separator = static_cast<unsigned char>(settings.dateSeparator);
            append(std::u16string_view(&separator, 1));
            break;
        }
        case u':': {
            const char16_t separator = static_cast<unsigned char>(settings.timeSeparator);
            append(std::u16string_view(&separator, 1));
            break;
        }
        case u'\'':
        case u'"': {
            // Copies up to the same quote mark; with no closing mark the rest of the pattern is
            // copied and the loop ends, and a doubled mark writes nothing.
            const std::size_t close = pattern.find(starter, i);
            const std::size_t end = close == std::u16string_view::npos ? pattern.size() : close;
            append(pattern.substr(i, end - i));
            i = close == std::u16string_view::npos ? end : end + 1;
            break;
        }
        default:
            // Digits, blanks, punctuation and letters without a code, such as x, are copied
            // unchanged.
            append(std::u16string_view(&starter, 1));
            break;
        }
    }
}

}  // namespace calendar
