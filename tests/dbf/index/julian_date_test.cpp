// Julian day numbers and the date texts DTOS, DTOC and CTOD.
#include "dbf/index/julian_date.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

// Each case is checked in both directions, civil date to day number and back.
TEST(JulianDate, KnownDays)
{
    struct Case {
        CivilDate date;
        JulianDay day;
    };
    const Case cases[] = {
        {{2000, 1, 1}, 2451545},   // the astronomers' epoch J2000
        {{1899, 12, 30}, kDateTimeEpochJulianDay},
        {{1970, 1, 1}, 2440588},
        {{1582, 10, 15}, 2299161},  // first day of the Gregorian calendar
        {{1, 1, 1}, kFirstJulianDay},
        {{9999, 12, 31}, kLastJulianDay},
        {{2024, 2, 29}, 2460370},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(julianDayFromCivil(c.date.year, c.date.month, c.date.day), c.day) << c.day;
        EXPECT_EQ(civilFromJulianDay(c.day), c.date) << c.day;
    }
}

// The walk covers every day from kFirstJulianDay to kLastJulianDay. Each must be a valid date,
// round-trip, and be exactly one step after the previous date. For example, 2024-02-29 followed by
// 2024-03-01 passes as the next month.
TEST(JulianDate, EveryDayRoundTripsAndFollowsItsPredecessor)
{
    CivilDate previous = civilFromJulianDay(kFirstJulianDay);
    for (JulianDay d = kFirstJulianDay + 1; d <= kLastJulianDay; ++d) {
        const CivilDate c = civilFromJulianDay(d);
        ASSERT_TRUE(dbf::isValidDate(c.year, c.month, c.day)) << d;
        ASSERT_EQ(julianDayFromCivil(c.year, c.month, c.day), d);
        const bool nextDay = c.year == previous.year && c.month == previous.month && c.day == previous.day + 1;
        const bool nextMonth = c.year == previous.year && c.month == previous.month + 1 && c.day == 1;
        const bool nextYear = c.year == previous.year + 1 && c.month == 1 && c.day == 1;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << d;
        previous = c;
    }
}

// 1900 is not a leap year because it is a century not divisible by 400, while 2000 is. Year 0 and
// year 10000 fall outside the range, and day or month 0 is rejected.
TEST(JulianDate, ImpossibleDates)
{
    const CivilDate invalid[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 4, 31},
                                 {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2024, 0, 10}};
    for (const CivilDate& c : invalid)
        EXPECT_FALSE(julianDayFromCivil(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_TRUE(julianDayFromCivil(2000, 2, 29));
}

// DTOS gives YYYYMMDD and DTOC gives MM/DD/YY, and a blank date gives blanks in the same layout.
// dateFromDtos turns blank or empty text into kBlankDate, and gives no value for an impossible
// date or a wrong length.
TEST(JulianDate, DateTexts)
{
    const JulianDay d = *julianDayFromCivil(1982, 3, 5);
    EXPECT_EQ(dateToDtos(d), "19820305");
    EXPECT_EQ(dateToDtos(kBlankDate), "        ");
    EXPECT_EQ(dateToDtoc(d), "03/05/82");
    EXPECT_EQ(dateToDtoc(*julianDayFromCivil(2007, 11, 30)), "11/30/07");
    EXPECT_EQ(dateToDtoc(kBlankDate), "  /  /  ");

    EXPECT_EQ(dateFromDtos("19820305"), d);
    EXPECT_EQ(dateFromDtos("        "), kBlankDate);
    EXPECT_EQ(dateFromDtos(""), kBlankDate);
    EXPECT_FALSE(dateFromDtos("19820230"));
    EXPECT_FALSE(dateFromDtos("1982035 "));
    EXPECT_FALSE(dateFromDtos("198203050"));

    struct Case {
        const char* text;
        JulianDay day;
    };
    // CTOD accepts /, - or . with spaces around the parts. A two-digit year 49 means 2049 and 50
    // means 1950. Malformed or impossible text gives kBlankDate rather than no value.
    const Case ctod[] = {
        {"03/05/1982", d},
        {"3/5/1982", d},
        {"03-05-82", d},
        {"03.05.82", d},
        {" 03 / 05 / 82 ", d},
        {"01/01/49", *julianDayFromCivil(2049, 1, 1)},
        {"01/01/50", *julianDayFromCivil(1950, 1, 1)},
        {"01/01/0049", *julianDayFromCivil(49, 1, 1)},  // four digits are taken as written
        {"", kBlankDate},
        {"  /  /  ", kBlankDate},
        {"02/29/2023", kBlankDate},
        {"3/5", kBlankDate},
        {"3/5/82/1", kBlankDate},
        {"a/b/c", kBlankDate},
        {"003/05/82", kBlankDate},
    };
    for (const Case& c : ctod) EXPECT_EQ(dateFromCtod(c.text), c.day) << c.text;
}

}  // namespace
}  // namespace dbf::index
