// The money arithmetic and the snapshot lines the bookkeeping reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "editor/list/list_arithmetic.h"
#include "editor/list/record_snapshot.h"

namespace editor {
namespace {

// Round half to even, traced on the table: 7/2 is 3.5 and goes up to 4, but 5/2 is 2.5 and goes
// down to 2, and 21/2 is 10.5 and goes down to 10. Negative halves mirror this: -5/2 gives -2 and
// -7/2 gives -4. The max row is odd max/2 plus a half, and the even neighbour is max/2 + 1.
TEST(ListArithmetic, DivisionRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        std::int64_t rounded;
    };
    const Case cases[] = {
        {7, 2, 4},      {21, 2, 10},  {-5, 2, -2},   {-7, 2, -4},  {5, 2, 2},    {0, 7, 0},
        {350, 100, 4},  {1050, 100, 10}, {349, 100, 3}, {351, 100, 4}, {-351, 100, -4}, {100, 7, 14},
        {1050000 * 100LL, 7, 15000000}, {std::numeric_limits<std::int64_t>::max(), 2, std::numeric_limits<std::int64_t>::max() / 2 + 1},
        {std::numeric_limits<std::int64_t>::min(), 2, std::numeric_limits<std::int64_t>::min() / 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(divideRoundHalfEven(c.numerator, c.denominator), c.rounded) << c.numerator << "/" << c.denominator;
    }
    // The product is rounded, not each factor: 50 × 7 / 100 is 3.5 and goes up to 4, while 150 × 7
    // / 100 is 10.5 and goes down to the even 10.
    EXPECT_EQ(roundedRatio(50, 7, 100), 4);
    EXPECT_EQ(roundedRatio(150, 7, 100), 10);
    // A zero denominator throws std::domain_error, not ArithmeticOverflow.
    EXPECT_THROW(divideRoundHalfEven(1, 0), std::domain_error);
}

TEST(ListArithmetic, AmountsThatLeaveTheRangeFailInsteadOfWrapping) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_THROW(checkedAdd(max, 1), ArithmeticOverflow);
    // -max - 2 lies one below the int64 minimum, which is -max - 1.
    EXPECT_THROW(checkedSub(-max, 2), ArithmeticOverflow);
    EXPECT_THROW(checkedMul(max / 30 + 1, 31), ArithmeticOverflow);
    // The product max/50 × 100 is about twice max and overflows, so this throws even though
    // dividing by 7 would bring the quotient back in range.
    EXPECT_THROW(roundedRatio(max / 50, 100, 7), ArithmeticOverflow);
    EXPECT_THROW(checkedAdd32(std::numeric_limits<std::int32_t>::max(), 1), ArithmeticOverflow);
    // Close to the edge but in range: this product of about 3.1e13 stays far below the int64
    // limit.
    EXPECT_EQ(checkedMul(999'999'999'999, 31), 30'999'999'999'969);
}

// Months 1–6 have 31 days and 7–11 have 30. Month 12 has 29 in 1402 and 30 in the leap year 1403.
// Out-of-range months 0 and -3 count as 31 and 13 as 30. With no year, month 12 is taken as 30.
TEST(ListArithmetic, MonthLengthsOfThePersianYear) {
    struct Case {
        int month;
        std::optional<int> year;
        int days;
    };
    const Case cases[] = {{1, 1402, 31}, {6, 1402, 31}, {7, 1402, 30}, {11, 1402, 30}, {12, 1402, 29},
                          {12, 1403, 30}, {0, 1402, 31}, {-3, 1402, 31}, {13, 1402, 30},
                          {12, std::nullopt, 30}, {11, std::nullopt, 30}, {6, std::nullopt, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(workerMonthLength(c.month, c.year), c.days) << c.month << "/" << c.year.value_or(0);
}

// Names are matched without regard to case. A value keeps everything after the first '='. Empty,
// partly numeric or missing values read as 0, and int32 also gives 0 for a value past 32 bits.
// lines() keeps "NAME=value" in the order the lines were added.
TEST(RecordSnapshot, ValuesAreReadByNameAndUnreadableOnesAreZero) {
    RecordSnapshot snapshot;
    snapshot.addLine("DSK_TDD", "93");
    snapshot.addLine("DSK_TMAH", "155000000000");
    snapshot.addLine("DSK_NAME", "a=b");
    snapshot.addLine("DSK_TBIME", "");
    snapshot.addLine("DSK_TKOSO", "12x");
    snapshot.addLine("DSK_NUM", "5000000000");
    snapshot.addLine("DSK_TDD", "7");
    EXPECT_EQ(snapshot.int32("DSK_TDD"), 93) << "the first line of a name counts";
    EXPECT_EQ(snapshot.int64("dsk_tmah"), 155000000000);
    EXPECT_EQ(snapshot.value("DSK_NAME"), "a=b");
    EXPECT_EQ(snapshot.int64("DSK_TBIME"), 0);
    EXPECT_EQ(snapshot.int64("DSK_TKOSO"), 0);
    EXPECT_EQ(snapshot.int32("DSK_NUM"), 0) << "beyond 32 bits";
    EXPECT_EQ(snapshot.int64("DSK_NUM"), 5000000000);
    EXPECT_EQ(snapshot.int64("DSK_BIC"), 0);
    EXPECT_FALSE(snapshot.value("DSK_BIC").has_value());
    EXPECT_EQ(snapshot.lines()[2], "DSK_NAME=a=b");
    snapshot.clear();
    EXPECT_TRUE(snapshot.empty());
}

}  // namespace
}  // namespace editor
