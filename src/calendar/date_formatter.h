// Writing a date value by a pattern of codes (yyyy, MM, dd, hh, nn, AMPM, ...), with a calendar's
// arithmetic and format settings.
#pragma once

#include "calendar/calendar_base.h"
#include "calendar/date_value.h"

#include <string>
#include <string_view>

namespace calendar {

class DateFormatter {
public:
    explicit DateFormatter(const CalendarBase& calendar);

    // An empty pattern means "C". The result holds at most 256 UTF-16 units.
    std::string format(std::string_view pattern, double value);

private:
    void appendFormat(std::u16string_view pattern, int depth);
    void appendNestedFormat(const std::string& pattern, int depth);
    void append(std::u16string_view text);
    void append(const std::string& utf8);
    void appendNumber(int value, int minDigits);
    void appendName(const auto& names, int index);

    const CalendarBase& m_calendar;
    DateParts m_date;
    TimeOfDay m_time;
    std::u16string m_out;
};

}  // namespace calendar
