// Writing date values by pattern: every code with its lengths, the 12-hour clock, quoted text,
// nested formats and their depth limit, the output limit, and values that are no dates.
#include "calendar/persian_calendar.h"

#include <gtest/gtest.h>

using namespace calendar;

namespace {

double persianDate(int y, int m, int d)
{
    double value = 0;
    EXPECT_TRUE(PersianCalendar().tryEncodeDate(y, m, d, value));
    return value;
}

struct FormatCase {
    std::string_view pattern;
    std::string_view text;
};

// 1399/01/01 was a Friday; 13:05:09.007 in the afternoon.
const double kFriday = persianDate(1399, 1, 1);
const double kAfternoon = kFriday + (13 * 3600 + 5 * 60 + 9 + 0.007) / 86400;

TEST(DateFormat, DateCodes)
{
    const PersianCalendar calendar;
    const FormatCase cases[] = {
        {"yyyyMMdd", "13990101"},
        {"yyyy/MM/dd", "1399/01/01"},
        {"yy/M/d", "99/1/1"},
        {"y", "99"},
        {"yyy", "1399"},
        {"YYYYYY", "1399"},
        {"MMM", "فروردين"},
        {"MMMM", "فروردين"},
        {"ddd", "ج"},
        {"dddd", "جمعه"},
        {"aaa", "ج"},
        {"aaaa", "جمعه"},
        {"ddddd", "1399/01/01"},
        {"dddddd", "1399/01/01"},
        {"mm/dd", "01/01"},                    // m without an hour before it is the month
        {"yyyy-MM-dd", "1399-01-01"},          // other characters are copied
        {"'yyyy' yyyy", "yyyy 1399"},
        {"\"MM\"MM", "MM01"},
        {"'unterminated yy", "unterminated yy"},
        {"b x", "b x"},
    };
    for (const auto& c : cases) EXPECT_EQ(calendar.dateTimeToString(c.pattern, kFriday), c.text) << c.pattern;
    EXPECT_EQ(calendar.dateTimeToString("MMMM", persianDate(1399, 12, 1)), "اسفند");
    EXPECT_EQ(calendar.dateTimeToString("dddd", kFriday + 1), "شنبه");
    EXPECT_EQ(calendar.dateTimeToString("dddd", kFriday + 2), "يکشنبه");
    EXPECT_EQ(calendar.dateTimeToString("yyyy", persianDate(99, 1, 1)), "0099");
}

TEST(DateFormat, TimeCodes)
{
    const PersianCalendar calendar;
    const FormatCase cases[] = {
        {"hh:nn:ss.zzz", "13:05:09.007"},
        {"h:n:s.z", "13:5:9.7"},
        {"hhh:nnn:sss.zzzz", "13:05:09.007"},
        {"h:mm", "13:05"},                     // m after an hour is the minute
        {"h:mm:ss mm", "13:05:09 01"},         // after the second it is the month again
        {"hh:mm AMPM", "01:05 ب.ظ"},
        {"h AM/PM", "1 PM"},
        {"h am/pm", "1 pm"},
        {"h a/p", "1 p"},
        {"hh 'AMPM'", "13 AMPM"},              // quoted: no 12-hour clock
        {"t", "01:05 ب.ظ"},
        {"tt", "01:05:09 ب.ظ"},
        {"c", "1399/01/01 01:05:09 ب.ظ"},
        {"", "1399/01/01 01:05:09 ب.ظ"},       // empty means c
        {"ddddd t", "1399/01/01 01:05 ب.ظ"},
    };
    for (const auto& c : cases) EXPECT_EQ(calendar.dateTimeToString(c.pattern, kAfternoon), c.text) << c.pattern;

    struct HourCase { double value; std::string_view pattern; std::string_view text; };
    const HourCase hours[] = {
        {kFriday, "h AMPM", "12 ق.ظ"},         // midnight on the 12-hour clock
        {kFriday + 0.25, "hh AMPM", "06 ق.ظ"},
        {kFriday + 0.5, "h a/p", "12 p"},
        {kFriday + 0.5, "h AM/PM", "12 PM"},
        {kFriday, "c", "1399/01/01"},          // no time: c writes only the date
        {kFriday + 0.5, "hh:nn", "12:00"},
    };
    for (const auto& c : hours) EXPECT_EQ(calendar.dateTimeToString(c.pattern, c.value), c.text) << c.pattern;
}

TEST(DateFormat, ValuesBeforeTheFirstDayWriteZeros)
{
    const PersianCalendar calendar;
    EXPECT_EQ(calendar.dateTimeToString("yyyyMMdd", -700000), "00000000");
    EXPECT_EQ(calendar.dateTimeToString("yy/m/d", -700000), "00/0/0");
    EXPECT_EQ(calendar.dateTimeToString("[MMMM][dddd]", -700000), "[][]");  // no names for month 0
    EXPECT_EQ(calendar.dateTimeToString("yyyyMMdd", std::numeric_limits<double>::quiet_NaN()), "00000000");
    // Before 30 December 1899 the time of day still counts forwards from midnight.
    const double old = persianDate(1250, 1, 1);
    EXPECT_EQ(calendar.dateTimeToString("yyyy/MM/dd hh:nn", old - 0.25), "1250/01/01 06:00");
}

TEST(DateFormat, NestedFormatsStopOneLevelDown)
{
    PersianCalendar calendar;
    FormatSettings settings = calendar.formatSettings();
    settings.shortDateFormat = "[ddddd|c|yyyy]";   // names itself: must not loop
    settings.longTimeFormat = "<t>";
    settings.shortTimeFormat = "hh";
    calendar.setFormatSettings(settings);
    EXPECT_EQ(calendar.dateTimeToString("ddddd", kFriday), "[||1399]");
    EXPECT_EQ(calendar.dateTimeToString("c", kAfternoon), "[| |1399] <>");  // the inner c still writes its blank
    EXPECT_EQ(calendar.dateTimeToString("t", kAfternoon), "13");
}

TEST(DateFormat, OutputStopsAt256Units)
{
    const PersianCalendar calendar;
    EXPECT_EQ(calendar.dateTimeToString(std::string(300, 'x'), kFriday), std::string(256, 'x'));
    std::string names;
    for (int i = 0; i < 40; ++i) names += "MMMM ";
    const std::string text = calendar.dateTimeToString(names, kFriday);
    std::size_t units = 0;
    for (unsigned char c : text) units += (c & 0xC0) != 0x80;  // one UTF-16 unit per character here
    EXPECT_EQ(units, 256u);
    EXPECT_EQ(text.substr(0, std::string_view("فروردين ").size()), "فروردين ");
}

}  // namespace
