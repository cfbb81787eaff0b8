// The Persian calendar's format settings, carried inside the program: separators, patterns, the
// AM/PM markers and the month and day names, in the Arabic yeh and kaf of the stored lists.
#include "calendar/persian_calendar.h"

namespace calendar {

FormatSettings persianFormatSettings()
{
    FormatSettings s;
    s.decimalSeparator = '.';
    s.dateSeparator = '/';
    s.timeSeparator = ':';
    s.shortDateFormat = "yyyy/MM/dd";
    s.longDateFormat = "yyyy/MM/dd";
    s.timeAMString = "ق.ظ";
    s.timePMString = "ب.ظ";
    s.shortTimeFormat = "hh:mm AMPM";
    s.longTimeFormat = "hh:mm:ss AMPM";
    s.twoDigitYearCenturyWindow = 50;
    s.longMonthNames = {"فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور", "مهر", "آبان", "آذر", "دي", "بهمن", "اسفند"};
    s.shortMonthNames = s.longMonthNames;
    // Sunday first
    s.shortDayNames = {"ي", "د", "س", "چ", "پ", "ج", "ش"};
    s.longDayNames = {"يکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه"};
    return s;
}

}  // namespace calendar
