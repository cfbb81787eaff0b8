// Reading date and time texts with a calendar's arithmetic and format settings.
#pragma once

#include <string>
#include <string_view>

namespace calendar {

class CalendarBase;

class DateScanner {
public:
    explicit DateScanner(const CalendarBase& calendar);

    bool tryStrToDate(std::string_view text, double& date) const;
    bool tryStrToDateTime(std::string_view text, double& value) const;

private:
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    DateOrder dateOrder() const;
    int centuryBase() const;
    // Reads a date from `text` (UTF-16 of `original`); `pos` ends where the scan stopped.
    bool scanDate(std::u16string_view text, std::string_view original, std::size_t& pos, double& date) const;
    bool scanUndelimitedDate(std::u16string_view trimmed, std::u16string_view text, std::string_view original,
                             std::size_t& pos, double& date) const;
    bool scanTime(std::u16string_view text, std::size_t& pos, double& time) const;
    bool scanMarker(std::u16string_view text, std::size_t& pos, int& baseHour) const;

    const CalendarBase& m_calendar;
    std::u16string m_timeAM;
    std::u16string m_timePM;
};

}  // namespace calendar
