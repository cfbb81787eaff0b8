// Persian calendar arithmetic: every day of years 1-9999 there and back, leap years and month
// lengths, weekdays, and agreement with an independent Gregorian count (std::chrono) at known
// dates. Also the Gregorian arithmetic of the base calendar.
#include "calendar/persian_calendar.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace calendar;
namespace chr = std::chrono;

namespace {

// Counts days from 30 December 1899 with std::chrono alone. This gives expected values that owe
// nothing to the calendar under test.
double gregorianDateValue(int y, unsigned m, unsigned d)
{
    const chr::sys_days day{chr::year{y} / chr::month{m} / chr::day{d}};
    const chr::sys_days zero{chr::year{1899} / chr::December / chr::day{30}};
    return static_cast<double>((day - zero).count());
}

TEST(PersianCalendar, EveryDayOfEveryYearEncodesAndDecodesBack)
{
    const PersianCalendar calendar;
    // One less than the value of 1/1/1, which is -466699 in FixedPointsOfTheDayCount, so the very
    // first day must equal previous + 1.
    double previous = -466700;  // the day before 1 Farvardin of year 1
    // Zero means there is no earlier day yet, so the weekday check is skipped for 1/1/1.
    int previousWeekday = 0;
    long days = 0;
    for (int year = 1; year <= 9999; ++year) {
        int yearDays = 0;
        for (int month = 1; month <= 12; ++month) {
            // The loop trusts daysInAMonth for each month's length. The per-year total below and
            // LeapYearsAndMonthLengths check those lengths.
            for (int day = 1; day <= calendar.daysInAMonth(year, month); ++day, ++yearDays, ++days) {
                double value = 0;
                ASSERT_TRUE(calendar.tryEncodeDate(year, month, day, value)) << year << "/" << month << "/" << day;
                // Consecutive dates must have consecutive values, so no day is skipped or counted
                // twice across month and year boundaries.
                ASSERT_EQ(value, previous + 1) << year << "/" << month << "/" << day;
                DateParts parts;
                const bool leap = calendar.decodeDateFully(value, parts);
                ASSERT_EQ(parts.year, year);
                ASSERT_EQ(parts.month, month);
                ASSERT_EQ(parts.day, day);
                ASSERT_EQ(leap, calendar.isLeapYear(year));
                if (previousWeekday) {
                    // Each day's weekday is the previous one plus one, wrapping 7 to 1 (7 % 7 + 1
                    // = 1).
                    ASSERT_EQ(parts.dayOfWeek, previousWeekday % 7 + 1);
                }
                previous = value;
                previousWeekday = parts.dayOfWeek;
            }
        }
        // A year's days, counted month by month, must match daysInAYear: 366 in a leap year, 365
        // otherwise.
        ASSERT_EQ(yearDays, calendar.daysInAYear(year)) << year;
    }
    // Years 1-9999 are exactly 303 cycles of 33 years, 12053 days each.
    EXPECT_EQ(days, 303L * 12053);
}

TEST(PersianCalendar, FixedPointsOfTheDayCount)
{
    const PersianCalendar calendar;
    double value = 0;
    ASSERT_TRUE(calendar.tryEncodeDate(1399, 1, 1, value));
    EXPECT_EQ(value, 43910);
    ASSERT_TRUE(calendar.tryEncodeDate(1, 1, 1, value));
    EXPECT_EQ(value, -466699);

    DateParts parts;
    EXPECT_TRUE(calendar.decodeDateFully(43910, parts));  // 1399 is leap
    EXPECT_EQ(parts.year, 1399);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 1);
    EXPECT_EQ(parts.dayOfWeek, 6);  // Friday

    // A time of day does not move the date; rounding to the millisecond can.
    EXPECT_TRUE(calendar.decodeDateFully(43910.999, parts));
    // .999 of a day is about 86 seconds before midnight, so the date stays on day 1.
    EXPECT_EQ(parts.day, 1);
    calendar.decodeDateFully(43910.9999999999, parts);
    // 1e-10 of a day is under half a millisecond short of midnight, so rounding to the millisecond
    // carries it into day 2.
    EXPECT_EQ(parts.day, 2);

    // Before 1 Farvardin of year 1, and values that are no dates at all, give nothing.
    for (double before : {-466700.0, -700000.0, -1e300, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_FALSE(calendar.decodeDateFully(before, parts)) << before;
        // On failure the parts must be cleared, checked here through their sum.
        EXPECT_EQ(parts.year + parts.month + parts.day + parts.dayOfWeek, 0) << before;
    }
}

TEST(PersianCalendar, AgreesWithGregorianDatesAtKnownDays)
{
    struct Case { int py, pm, pd; int gy; unsigned gm, gd; };
    const Case cases[] = {
        {1403, 1, 1, 2024, 3, 20},   // Nowruz 1403
        {1399, 1, 1, 2020, 3, 20},
        {1400, 1, 1, 2021, 3, 21},
        {1399, 12, 30, 2021, 3, 20}, // the leap day of 1399
        {1404, 1, 1, 2025, 3, 21},
        {1357, 11, 22, 1979, 2, 11},
        {1300, 1, 1, 1921, 3, 21},
        {1402, 10, 1, 2023, 12, 22},
        {1354, 1, 1, 1975, 3, 21},
    };
    const PersianCalendar calendar;
    for (const auto& c : cases) {
        double value = 0;
        ASSERT_TRUE(calendar.tryEncodeDate(c.py, c.pm, c.pd, value));
        // Matching std::chrono's count at these days pins both the Persian epoch and its leap days
        // to the Gregorian count.
        EXPECT_EQ(value, gregorianDateValue(c.gy, c.gm, c.gd)) << c.py << "/" << c.pm << "/" << c.pd;
    }
}

TEST(PersianCalendar, LeapYearsAndMonthLengths)
{
    const PersianCalendar calendar;
    for (int year : {1399, 1403, 1370, 1375, 1408, 100, 1, 5, 9, 13, 17, 22, 26, 30, 34})
        EXPECT_TRUE(calendar.isLeapYear(year)) << year;
    // Year 0 and 9999 are outside or at the edge of the range and report no leap year.
    for (int year : {1400, 1404, 1398, 0, 33, 2, 99, 9999})
        EXPECT_FALSE(calendar.isLeapYear(year)) << year;

    EXPECT_EQ(calendar.daysInAMonth(1400, 1), 31);
    EXPECT_EQ(calendar.daysInAMonth(1400, 6), 31);
    EXPECT_EQ(calendar.daysInAMonth(1400, 7), 30);
    EXPECT_EQ(calendar.daysInAMonth(1400, 11), 30);
    EXPECT_EQ(calendar.daysInAMonth(1400, 12), 29);
    EXPECT_EQ(calendar.daysInAMonth(1399, 12), 30);
    // Months outside 1..12 report zero days.
    EXPECT_EQ(calendar.daysInAMonth(1399, 0), 0);   // out of range: no days, not a stray read
    EXPECT_EQ(calendar.daysInAMonth(1399, 13), 0);
    EXPECT_EQ(calendar.daysInAYear(1399), 366);
    EXPECT_EQ(calendar.daysInAYear(1400), 365);
    EXPECT_EQ(calendar.monthsInAYear(1400), 12);
}

TEST(PersianCalendar, ValidDates)
{
    const PersianCalendar calendar;
    struct Case { int y, m, d; bool valid; };
    // 65536 + 1399 would read as 1399 if cut to 16 bits, so it shows the year is range-checked
    // whole.
    const Case cases[] = {
        {1399, 12, 30, true}, {1400, 12, 30, false}, {1400, 12, 29, true}, {1, 1, 1, true},
        {9999, 12, 29, true}, {9999, 12, 30, false}, {10000, 1, 1, false}, {0, 1, 1, false},
        {-1, 1, 1, false}, {1399, 0, 1, false}, {1399, 13, 1, false}, {1399, 1, 0, false},
        {1399, 6, 31, true}, {1399, 7, 31, false}, {1399, 7, 30, true}, {65536 + 1399, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.isValidDate(c.y, c.m, c.d), c.valid) << c.y << "/" << c.m << "/" << c.d;
        double value = 12345;
        EXPECT_EQ(calendar.tryEncodeDate(c.y, c.m, c.d, value), c.valid);
        // A rejected date must leave the output value as it was, checked against the 12345
        // sentinel.
        if (!c.valid) {
            EXPECT_EQ(value, 12345);
        }
    }
}

TEST(PersianCalendar, SettingsOfThePersianCalendar)
{
    const PersianCalendar calendar;
    EXPECT_EQ(calendar.minYear(), 1);
    EXPECT_EQ(calendar.maxYear(), 9999);
    EXPECT_EQ(calendar.weekStartDay(), 7);
    EXPECT_EQ(calendar.weekRule(), 0);
    // 12053 days per 33-year cycle divided by 33 gives 365.2424..., and that divided by 12 gives
    // the month figure below.
    EXPECT_DOUBLE_EQ(calendar.approxDaysPerYear(), 365.24242424);
    EXPECT_DOUBLE_EQ(calendar.approxDaysPerMonth(), 30.436868686666667);
    const FormatSettings& s = calendar.formatSettings();
    EXPECT_EQ(s.dateSeparator, '/');
    EXPECT_EQ(s.shortDateFormat, "yyyy/MM/dd");
    EXPECT_EQ(s.timeAMString, "ق.ظ");
    EXPECT_EQ(s.longMonthNames[0], "فروردين");
    EXPECT_EQ(s.shortMonthNames[11], "اسفند");
    EXPECT_EQ(s.longDayNames[0], "يکشنبه");   // keheh, as the settings have it
    EXPECT_EQ(s.shortDayNames[6], "ش");
    EXPECT_EQ(s.twoDigitYearCenturyWindow, 50);
}

TEST(PersianCalendar, CurrentYearFollowsTheClock)
{
    PersianCalendar calendar;
    // The clock returns a date value. 19 March 2024 still falls in 1402, and 20 March 2024 is 1
    // Farvardin 1403, per the known-days table.
    calendar.setClock([] { return gregorianDateValue(2024, 3, 19); });
    EXPECT_EQ(calendar.currentYear(), 1402);
    calendar.setClock([] { return gregorianDateValue(2024, 3, 20); });
    EXPECT_EQ(calendar.currentYear(), 1403);

    // The real clock: today is in the fourteenth century of the Persian calendar for a while yet.
    const PersianCalendar real;
    // Only loose bounds, so the test holds whatever day it runs.
    EXPECT_GE(real.currentYear(), 1403);
    EXPECT_LE(real.currentYear(), 1500);
}

TEST(GregorianBaseCalendar, CountsTheSameDateValue)
{
    // The base calendar is Gregorian, and its day 0 is 30 December 1899.
    const CalendarBase calendar;
    double value = 0;
    ASSERT_TRUE(calendar.tryEncodeDate(2024, 3, 20, value));
    EXPECT_EQ(value, gregorianDateValue(2024, 3, 20));
    ASSERT_TRUE(calendar.tryEncodeDate(1899, 12, 30, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(calendar.tryEncodeDate(2023, 2, 29, value));
    EXPECT_TRUE(calendar.isLeapYear(2000));
    // Century years are leap only when divisible by 400, so 2000 is leap and 1900 is not.
    EXPECT_FALSE(calendar.isLeapYear(1900));
    EXPECT_EQ(calendar.daysInAMonth(2024, 2), 29);

    DateParts parts;
    // Adding 0.75 is 18:00 and leaves the date unchanged. dayOfWeek counts Sunday as 1, so Friday
    // is 6 and Thursday 5.
    EXPECT_TRUE(calendar.decodeDateFully(gregorianDateValue(2024, 2, 29) + 0.75, parts));
    EXPECT_EQ(parts.year, 2024);
    EXPECT_EQ(parts.month, 2);
    EXPECT_EQ(parts.day, 29);
    EXPECT_EQ(parts.dayOfWeek, 5);  // a Thursday
    EXPECT_EQ(calendar.dateTimeToString("dddd d MMMM yyyy hh:nn", gregorianDateValue(2024, 2, 29) + 0.75),
              "Thursday 29 February 2024 18:00");
}

}  // namespace
