// The calendar base class: day arithmetic that a calendar overrides (the base itself counts in
// the proleptic Gregorian calendar), and the date text parser and formatter that work on top of
// that arithmetic and the calendar's format settings.
#pragma once

#include "calendar/format_settings.h"

#include <functional>
#include <string>
#include <string_view>

namespace calendar {

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday; 0 with the other parts for no date
};

class CalendarBase {
public:
    // Today's local date as a date value; replaceable so that tests can move "today".
    using Clock = std::function<double()>;

    CalendarBase();
    virtual ~CalendarBase();
    CalendarBase(const CalendarBase&) = delete;
    CalendarBase& operator=(const CalendarBase&) = delete;

    // The date value of a day, when it is a valid date of this calendar.
    virtual bool tryEncodeDate(int year, int month, int day, double& date) const;
    // The day of a date value; returns whether its year is leap. Values before the calendar's
    // first day give all parts 0 and false.
    virtual bool decodeDateFully(double date, DateParts& parts) const;
    virtual int currentYear() const;
    virtual bool isLeapYear(int year) const;
    virtual int daysInAYear(int year) const;
    // 0 for a month outside 1..monthsInAYear.
    virtual int daysInAMonth(int year, int month) const;
    virtual int monthsInAYear(int year) const;

    bool isValidDate(int year, int month, int day) const;
    // A date text as a whole; raises ConversionError for a short text that must be a year and
    // is no integer, otherwise only answers.
    bool tryStrToDate(std::string_view text, double& date) const;
    // A date with an optional time after it, or a time of day alone.
    bool tryStrToDateTime(std::string_view text, double& value) const;
    std::string dateTimeToString(std::string_view pattern, double value) const;

    const FormatSettings& formatSettings() const { return m_formatSettings; }
    void setFormatSettings(const FormatSettings& settings) { m_formatSettings = settings; }
    int minYear() const { return m_minYear; }
    int maxYear() const { return m_maxYear; }
    int weekStartDay() const { return m_weekStartDay; }
    int weekRule() const { return m_weekRule; }
    double approxDaysPerYear() const { return m_approxDaysPerYear; }
    double approxDaysPerMonth() const { return m_approxDaysPerMonth; }

    double today() const { return m_clock(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    int m_minYear = 1;
    int m_maxYear = 9999;
    int m_weekStartDay = 1;  // 1 = Sunday .. 7 = Saturday
    int m_weekRule = 0;
    double m_approxDaysPerYear = 365.2425;
    double m_approxDaysPerMonth = 30.436875;
    FormatSettings m_formatSettings;

private:
    Clock m_clock;
};

}  // namespace calendar
