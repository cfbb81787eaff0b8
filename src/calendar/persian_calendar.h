// The Persian (Solar Hijri) calendar of the insurance lists: years 1-9999 in 33-year cycles of
// eight leap years, day arithmetic on the shared date value, and Persian format settings.
#pragma once

#include "calendar/calendar_base.h"

namespace calendar {

class PersianCalendar : public CalendarBase {
public:
    PersianCalendar();

    bool tryEncodeDate(int year, int month, int day, double& date) const override;
    bool decodeDateFully(double date, DateParts& parts) const override;
    int currentYear() const override;
    bool isLeapYear(int year) const override;
    int daysInAYear(int year) const override;
    int daysInAMonth(int year, int month) const override;
    int monthsInAYear(int year) const override;
};

// The Persian format settings the calendar is created with.
FormatSettings persianFormatSettings();

}  // namespace calendar
