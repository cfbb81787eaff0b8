// A list's stored year read as the year it means, against a clock the test sets.
#include <gtest/gtest.h>

#include <optional>

#include "calendar/persian_date.h"
#include "editor/list/list_year.h"

namespace editor {
namespace {

// Turns a Persian date into the day value that ScopedListToday takes as today.
double persianDay(int y, int m, int d) { return calendar::persianDateOrDefault(y, m, d); }

TEST(ListYear, TwoDigitYearsBelongToTheCenturyThatIsNotAheadOfToday) {
    struct Case {
        double today;
        std::optional<int> stored;
        std::optional<int> expected;
    };
    // The cases follow one rule: a two-digit year y reads as 1400 + y unless that is later than
    // today's year plus one, and then as 1300 + y. In 1405, 6 gives 1406 and 7 gives 1307; in
    // 1403, 4 gives 1404 and 5 gives 1305. Four-digit years pass unchanged, and a missing or
    // negative year gives nothing.
    const Case cases[] = {
        {persianDay(1405, 3, 10), 0, 1400},
        {persianDay(1405, 3, 10), 3, 1403},
        {persianDay(1405, 3, 10), 6, 1406},  // next year's list, made in advance
        {persianDay(1405, 3, 10), 7, 1307},
        {persianDay(1405, 3, 10), 99, 1399},
        {persianDay(1403, 12, 30), 4, 1404},
        {persianDay(1403, 12, 30), 5, 1305},
        {persianDay(1399, 12, 30), 99, 1399},
        {persianDay(1405, 3, 10), 1403, 1403},
        {persianDay(1405, 3, 10), 1390, 1390},
        {persianDay(1405, 3, 10), std::nullopt, std::nullopt},
        {persianDay(1405, 3, 10), -1, std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedListToday today(c.today);
        EXPECT_EQ(listYear(c.stored), c.expected) << c.stored.value_or(-99) << " on " << currentPersianYear();
    }
}

// Each ScopedListToday restores the clock it replaced when it is destroyed, so nested overrides
// unwind to 1390 and then to the real year.
TEST(ListYear, TheClockComesBackAfterAnOverride) {
    const int real = currentPersianYear();
    EXPECT_GE(real, 1400);
    {
        ScopedListToday outer(persianDay(1390, 1, 1));
        {
            ScopedListToday inner(persianDay(1420, 1, 1));
            EXPECT_EQ(currentPersianYear(), 1420);
        }
        EXPECT_EQ(currentPersianYear(), 1390);
    }
    EXPECT_EQ(currentPersianYear(), real);
}

// With width 2 only year % 100 is kept; with width 4 the year is kept whole.
TEST(ListYear, AFullYearTypedIntoATwoDigitColumnKeepsItsLastDigits) {
    EXPECT_EQ(storedListYear(1404, 2), 4);
    EXPECT_EQ(storedListYear(1399, 2), 99);
    EXPECT_EQ(storedListYear(4, 2), 4);
    EXPECT_EQ(storedListYear(1404, 4), 1404);
}

}  // namespace
}  // namespace editor
