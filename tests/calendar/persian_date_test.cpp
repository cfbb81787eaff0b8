// The date functions on the shared Persian calendar, as the worker row rules call them, and the
// shared calendar's life: one instance, none once the program shuts down.
#include "calendar/persian_date.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace calendar;

namespace {

TEST(PersianDate, SharedCalendarIsOneInstance)
{
    PersianCalendar* calendar = persianCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(persianCalendar(), calendar);
    EXPECT_EQ(calendar->formatSettings().shortDateFormat, "yyyy/MM/dd");
}

TEST(PersianDate, LeapYearsWithTwoDigitYears)
{
    struct Case { int year; bool leap; };
    const Case cases[] = {
        {1399, true}, {1403, true}, {1400, false}, {1404, false},
        {99, true},    // taken as 1399 (99 itself is no leap year)
        {3, false},    // 1303
        {4, true},     // 1304 (1304 mod 33 = 17)
        {0, false}, {100, true},  // not shifted: 100 mod 33 = 1
    };
    for (const auto& c : cases) EXPECT_EQ(isPersianLeapYear(c.year), c.leap) << c.year;
}

TEST(PersianDate, ValidDatesAndEncoding)
{
    EXPECT_TRUE(isValidPersianDate(1399, 12, 30));
    EXPECT_FALSE(isValidPersianDate(1400, 12, 30));
    EXPECT_FALSE(isValidPersianDate(99, 13, 1));

    double date = 1.5;
    encodePersianDate(1399, 1, 1, date);
    EXPECT_EQ(date, 43910);
    encodePersianDate(1400, 12, 30, date);   // invalid: the variable keeps its value
    EXPECT_EQ(date, 43910);

    EXPECT_EQ(persianDateOrDefault(1399, 1, 1), 43910);
    EXPECT_EQ(persianDateOrDefault(1400, 12, 30), kNoPersianDate);
    EXPECT_EQ(persianDateOrDefault(0, 0, 0), kNoPersianDate);
    // The sentinel is exactly the double with bits C1255CC0 00000000.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kNoPersianDate), 0xC1255CC000000000ULL);

    EXPECT_EQ(persianDaysInMonth(1399, 12), 30);
    EXPECT_EQ(persianDaysInMonth(1400, 12), 29);
    EXPECT_EQ(persianDaysInMonth(1400, 1), 31);
    EXPECT_EQ(persianDaysInMonth(1400, 7), 30);
    EXPECT_EQ(persianDaysInMonth(1400, 13), 0);
}

// The texts a clerk types into a date field (this century's two-digit years).
TEST(PersianDate, DateTextsAreCheckedAndRewritten)
{
    for (std::string_view text : {"1399/05/01", "1399/5/1", "1399\\05\\01", "1399/05/01/", "13990501", "990501",
                                  "99/05/01", "1399"})
        EXPECT_TRUE(tryStrToPersianDate(text)) << text;
    for (std::string_view text : {"1399/13/01", "1399-05-01", "13990", " 1399/05/01", "1399/05/01 ", "", "00000000"})
        EXPECT_FALSE(tryStrToPersianDate(text)) << text;
    EXPECT_THROW(tryStrToPersianDate("ab"), ConversionError);

    struct Case { std::string_view text; std::string_view stored; };
    const Case cases[] = {
        {"1399/5/1", "13990501"},
        {"990501", "13990501"},
        {"1399/12/30", "13991230"},
        {"1399", "13990101"},
        {"unparsable", "00000000"},
        {"", "00000000"},
        {"1400/12/30", "00000000"},
        {"00000000", ""},             // read as the time 00:00, whose value is 0
    };
    for (const auto& c : cases) EXPECT_EQ(reformatPersianDate("yyyyMMdd", c.text), c.stored) << c.text;
    EXPECT_THROW(reformatPersianDate("yyyyMMdd", "ab"), ConversionError);

    EXPECT_EQ(strToPersianDateTimeDef("1399/01/01 12:00"), 43910.5);
    EXPECT_EQ(strToPersianDateTimeDef("1399/13/01"), kNoPersianDate);
    // Month and day alone fall in the current year.
    double expected = 0;
    persianCalendar()->tryEncodeDate(persianCalendar()->currentYear(), 5, 1, expected);
    EXPECT_EQ(strToPersianDateTimeDef("05/01"), expected);
}

TEST(PersianDate, FormattingLeavesNoDateEmpty)
{
    for (std::string_view pattern : {"yyyyMMdd", "", "c", "'x'"}) EXPECT_EQ(formatPersianDateTime(pattern, 0), "");
    EXPECT_EQ(formatPersianDateTime("yyyyMMdd", 43910), "13990101");
    EXPECT_EQ(formatPersianDateTime("yyyyMMdd", kNoPersianDate), "00000000");
    EXPECT_EQ(formatPersianDateTime("yyyy/MM/dd dddd", 43910), "1399/01/01 جمعه");
}

// At exit the shared calendar is destroyed, and later calls find none and create none. Checked in
// a child process whose own exit runs a destructor registered before the calendar was created.
TEST(PersianDate, NoCalendarOnceTheProgramShutsDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct AfterShutDown {
                ~AfterShutDown()
                {
                    const bool none = persianCalendar() == nullptr && persianCalendar() == nullptr;
                    const bool answers = !isPersianLeapYear(1399) && strToPersianDateTimeDef("1399/01/01") == kNoPersianDate &&
                                         formatPersianDateTime("yyyy", 43910).empty();
                    _exit(none && answers ? 42 : 43);
                }
            };
            static AfterShutDown check;  // constructed first, so destroyed after the calendar
            if (!persianCalendar()) _exit(44);
            std::exit(0);
        },
        testing::ExitedWithCode(42), "");
}

}  // namespace
