// Reading date texts: the delimited and undelimited forms, two-digit years and the century
// window, blanks around the text, the conversion error, times after a date and alone, and other
// date orders. "Today" is fixed through the calendar's clock.
#include "calendar/conversion_error.h"
#include "calendar/persian_calendar.h"

#include <gtest/gtest.h>

#include <optional>

using namespace calendar;

namespace {

double persianDate(int y, int m, int d)
{
    double value = 0;
    EXPECT_TRUE(PersianCalendar().tryEncodeDate(y, m, d, value)) << y << "/" << m << "/" << d;
    return value;
}

// A calendar whose today is the given Persian date.
class FixedDayCalendar : public PersianCalendar {
public:
    FixedDayCalendar(int y, int m, int d)
    {
        const double today = persianDate(y, m, d);
        setClock([today] { return today; });
    }
};

struct DateCase {
    std::string_view text;
    std::optional<double> date;  // nothing: the text is no date
};

TEST(DateScan, AcceptedAndRejectedDateTexts)
{
    const FixedDayCalendar calendar(1403, 5, 10);  // century base (1403 - 50) div 100 * 100 = 1300
    const DateCase cases[] = {
        {"1399/05/01", persianDate(1399, 5, 1)},
        {"1399/5/1", persianDate(1399, 5, 1)},
        {"1399\\05\\01", persianDate(1399, 5, 1)},
        {"1399/05/01/", persianDate(1399, 5, 1)},      // a trailing separator
        {"1399 / 05 / 01", persianDate(1399, 5, 1)},   // blanks before each part
        {"13990501", persianDate(1399, 5, 1)},
        {"990501", persianDate(1399, 5, 1)},
        {"99/05/01", persianDate(1399, 5, 1)},
        {"9/5/1", persianDate(1309, 5, 1)},
        {"00/05/01", persianDate(1300, 5, 1)},         // two digits written: moved even when 0
        {"1399", persianDate(1399, 1, 1)},
        {"99", persianDate(1399, 1, 1)},
        {"5", persianDate(1305, 1, 1)},
        {"05/01", persianDate(1403, 5, 1)},            // month and day of the current year
        {"00990501", persianDate(1399, 5, 1)},         // undelimited year 0099 is 99, then moved
        {"0099/05/01", persianDate(99, 5, 1)},         // a four-digit year is never moved
        {" 13990501", persianDate(1399, 5, 1)},        // undelimited: blanks around are fine
        {"13990501 ", persianDate(1399, 5, 1)},
        {"1399/12/30", persianDate(1399, 12, 30)},
        {"$FFF", persianDate(4095, 1, 1)},             // a bare year reads as any integer text
        {"1400/12/30", std::nullopt},
        {"1399/13/01", std::nullopt},
        {"1399/05/32", std::nullopt},
        {"1399-05-01", std::nullopt},                  // no separator and ten characters
        {"13990", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {" 1399/05/01", std::nullopt},                 // delimited: must reach the text's end
        {"1399/05/01 ", std::nullopt},
        {"1399/05/01x", std::nullopt},
        {"1399//01", std::nullopt},
        {"12345/1/1", std::nullopt},                   // a number stops at four digits
        {"1399/05", std::nullopt},                     // month 1399
        {"-1", std::nullopt},
        {"0", std::nullopt},                           // year 0
        {"\xDB\xB1\xDB\xB3\xDB\xB9\xDB\xB9/\xDB\xB0\xDB\xB5/\xDB\xB0\xDB\xB1", std::nullopt},  // Persian digits
        {"139905ab", std::nullopt},                    // a part that is no number counts 0
    };
    for (const auto& c : cases) {
        double value = -1;
        const bool ok = calendar.tryStrToDate(c.text, value);
        EXPECT_EQ(ok, c.date.has_value()) << '"' << c.text << '"';
        if (ok && c.date) {
            EXPECT_EQ(value, *c.date) << '"' << c.text << '"';
        }
        if (!ok) {
            EXPECT_EQ(value, -1) << '"' << c.text << '"';
        }
    }
}

TEST(DateScan, TwoDigitYearsFollowTheCurrentCentury)
{
    struct Case { int currentYear; std::string_view text; int year; };
    const Case cases[] = {
        {1349, "99/01/01", 1299}, {1350, "99/01/01", 1399}, {1449, "990101", 1399},
        {1450, "99/01/01", 1499}, {1450, "05/01/01", 1405}, {1403, "01/01/01", 1301},
    };
    for (const auto& c : cases) {
        const FixedDayCalendar calendar(c.currentYear, 6, 1);
        double value = 0;
        ASSERT_TRUE(calendar.tryStrToDate(c.text, value)) << c.text;
        EXPECT_EQ(value, persianDate(c.year, 1, 1)) << c.currentYear << " " << c.text;
    }
}

TEST(DateScan, ABareYearThatIsNoIntegerIsAConversionError)
{
    const FixedDayCalendar calendar(1403, 5, 10);
    struct Case { std::string_view text; std::string_view message; };
    const Case cases[] = {
        {"ab", "'ab' is not a valid integer value for Integer type"},
        {" ab", "' ab' is not a valid integer value for Integer type"},
        {"1a", "'1a' is not a valid integer value for Integer type"},
        {"abcd", "'abcd' is not a valid integer value for Integer type"},
        {"12 ", "'12 ' is not a valid integer value for Integer type"},  // the untrimmed text is read
        {"\xDB\xB1\xDB\xB3", "'\xDB\xB1\xDB\xB3' is not a valid integer value for Integer type"},
    };
    for (const auto& c : cases) {
        double value;
        try {
            calendar.tryStrToDate(c.text, value);
            ADD_FAILURE() << "no error for \"" << c.text << '"';
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string_view(e.what()), c.message);
        }
        EXPECT_THROW(calendar.tryStrToDateTime(c.text, value), ConversionError) << c.text;
    }
    // Other lengths never raise.
    double value;
    for (std::string_view text : {"abc", "abcde", "ab/cd", "abcdef", "abcdefgh"})
        EXPECT_NO_THROW(EXPECT_FALSE(calendar.tryStrToDate(text, value))) << text;
}

TEST(DateScan, DateAndTimeTexts)
{
    const FixedDayCalendar calendar(1403, 5, 10);
    const double day = persianDate(1399, 5, 1);
    const double hour = 1.0 / 24;
    const double old = persianDate(1250, 1, 1);  // before 30 December 1899: a negative value
    ASSERT_LT(old, 0);
    const DateCase cases[] = {
        {"1399/05/01", day},
        {"1399/05/01 10:30", day + 10.5 * hour},
        {"1399/05/01 10:30:15.250", day + (10 * 3600 + 30 * 60 + 15.25) / 86400},
        {"1399/05/01 23:59:59", day + (86399.0 / 86400)},
        {"13990501 23:59:59", std::nullopt},               // undelimited, a date is the whole text
        {"1399/05/01 2 pm", day + 14 * hour},
        {"1399/05/01 PM 2:15", day + 14.25 * hour},
        {"1399/05/01 12 AM", day},
        {"1399/05/01 12 PM", day + 12 * hour},
        {"1399/05/01 09:00 ق.ظ", day + 9 * hour},
        {"1399/05/01 ب.ظ 09:00", day + 21 * hour},
        {"1399/05/01 10:30 and more", day + 10.5 * hour},  // the time need not reach the end
        {"1250/01/01 06:00", old - 0.25},                    // before day 0 the time counts back
        {"10:30", 10.5 * hour},                              // a time of day alone
        {"7:05 PM", 19 * hour + 5.0 / 1440},
        {"00000000", 0.0},                                   // year 0 is no date; it reads as 00:00
        {"1399/05/01 24:00", std::nullopt},
        {"1399/05/01 13 PM", std::nullopt},
        {"1399/05/01 0 AM", std::nullopt},
        {"1399/05/01 10:60", std::nullopt},
        {"1399/05/01 10:", std::nullopt},
        {"10:30 x", std::nullopt},                           // alone, a time must reach the end
        {"", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const auto& c : cases) {
        double value = -1;
        const bool ok = calendar.tryStrToDateTime(c.text, value);
        EXPECT_EQ(ok, c.date.has_value()) << '"' << c.text << '"';
        if (ok && c.date) {
            EXPECT_NEAR(value, *c.date, 1e-9) << '"' << c.text << '"';
        }
    }
}

TEST(DateScan, OtherDateOrdersFromTheShortDateFormat)
{
    FixedDayCalendar calendar(1403, 5, 10);
    FormatSettings settings = calendar.formatSettings();
    struct Case { std::string_view format; std::string_view text; double date; };
    const Case cases[] = {
        {"dd/MM/yyyy", "01/05/1399", persianDate(1399, 5, 1)},
        {"dd/MM/yyyy", "01051399", persianDate(1399, 5, 1)},
        {"dd/MM/yyyy", "010599", persianDate(1399, 5, 1)},
        {"dd/MM/yyyy", "02/05", persianDate(1403, 5, 2)},     // day first in the short form too
        {"MM/dd/yyyy", "05/01/1399", persianDate(1399, 5, 1)},
        {"MM/dd/yyyy", "05011399", persianDate(1399, 5, 1)},
        {"MM/dd/yyyy", "050199", persianDate(1399, 5, 1)},
        {"MM/dd/yyyy", "05/02", persianDate(1403, 5, 2)},
        {"'x' D.M.Y", "2/5/99", persianDate(1399, 5, 2)},     // the first of d, m, y decides
        {"", "1399/05/01", persianDate(1399, 5, 1)},          // none of them: year first
    };
    for (const auto& c : cases) {
        settings.shortDateFormat = c.format;
        calendar.setFormatSettings(settings);
        double value = 0;
        ASSERT_TRUE(calendar.tryStrToDate(c.text, value)) << c.format << " " << c.text;
        EXPECT_EQ(value, c.date) << c.format << " " << c.text;
    }
    // Another date separator takes the place of "/" and of the backslash.
    settings.shortDateFormat = "yyyy-MM-dd";
    settings.dateSeparator = '-';
    calendar.setFormatSettings(settings);
    double value = 0;
    for (std::string_view text : {"1399-05-01", "1399/05/01", "1399\\05\\01"}) {
        ASSERT_TRUE(calendar.tryStrToDate(text, value)) << text;
        EXPECT_EQ(value, persianDate(1399, 5, 1)) << text;
    }
}

}  // namespace
