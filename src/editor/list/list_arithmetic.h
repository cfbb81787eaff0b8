// The arithmetic of the row rules and the header bookkeeping: 64-bit money amounts whose sums
// and products are checked (an amount that no longer fits fails instead of wrapping into a
// wrong total), and percentages rounded to the nearest integer with halves going to the even
// neighbour, which is how the insurer rounds its shares.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace editor {

// Raised when an amount leaves the 64-bit (or, for day counts, 32-bit) range.
class ArithmeticOverflow : public std::overflow_error {
public:
    ArithmeticOverflow() : std::overflow_error("Integer overflow") {}
};

std::int64_t checkedAdd(std::int64_t a, std::int64_t b);
std::int64_t checkedSub(std::int64_t a, std::int64_t b);
std::int64_t checkedMul(std::int64_t a, std::int64_t b);
std::int32_t checkedAdd32(std::int32_t a, std::int32_t b);
std::int32_t checkedSub32(std::int32_t a, std::int32_t b);

// numerator / denominator exactly, rounded to the nearest integer, a half to the even
// neighbour (7 / 2 = 4, 21 / 2 = 10, -5 / 2 = -2). The denominator must be positive.
std::int64_t divideRoundHalfEven(std::int64_t numerator, std::int64_t denominator);
// The same on 128-bit values, for sums over a whole list that no column bounds.
__int128 divideRoundHalfEven128(__int128 numerator, __int128 denominator);

// round(a × k / d): the exact 64-bit product divided and rounded as above.
inline std::int64_t roundedRatio(std::int64_t a, std::int64_t k, std::int64_t d) {
    return divideRoundHalfEven(checkedMul(a, k), d);
}

// The shares the list carries, in percent of the insurable total.
inline constexpr int kInsuredSharePercent = 7;
inline constexpr int kEmployerSharePercent = 20;
inline constexpr int kUnemploymentPercent = 3;
// The DSK_RATE value under which the unemployment share is kept.
inline constexpr int kRateWithUnemployment = 30;

// Days a worker can have in a month of the Persian year: 31 in the first six months, 30 after,
// 29 in the twelfth month of a common year. A month of 0 or below counts as one of the first
// six; one above 12 gets 30. `year` is the full year (see listYear); without a year the twelfth
// month is given 30 days, so that no worker's days are cut for want of one.
int workerMonthLength(int month, std::optional<int> year);

}  // namespace editor
