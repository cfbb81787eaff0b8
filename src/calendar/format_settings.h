// How a calendar writes and reads dates and times: separators, the date and time patterns, the
// AM/PM markers, month and day names (UTF-8) and the window for two-digit years.
#pragma once

#include <array>
#include <string>

namespace calendar {

struct FormatSettings {
    char decimalSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat;
    std::string longDateFormat;
    std::string timeAMString;
    std::string timePMString;
    std::string shortTimeFormat;
    std::string longTimeFormat;
    int twoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> shortMonthNames;  // month 1 at index 0
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;     // Sunday at index 0
    std::array<std::string, 7> longDayNames;
};

}  // namespace calendar
