// Checked integer arithmetic and half-to-even division for the list's amounts.
#include "editor/list/list_arithmetic.h"

#include "calendar/persian_date.h"

namespace editor {

std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t result;
    // The builtin stores the wrapped result and reports whether it overflowed; here that report
    // turns into a throw. Example: INT64_MAX + 1 throws instead of becoming INT64_MIN.
    if (__builtin_add_overflow(a, b, &result)) throw ArithmeticOverflow();
    return result;
}

std::int64_t checkedSub(std::int64_t a, std::int64_t b) {
    std::int64_t result;
    if (__builtin_sub_overflow(a, b, &result)) throw ArithmeticOverflow();
    return result;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t result;
    if (__builtin_mul_overflow(a, b, &result)) throw ArithmeticOverflow();
    return result;
}

// Overflow is judged at 32 bits, so 2,147,483,647 + 1 throws even though the sum would fit in 64.
std::int32_t checkedAdd32(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_add_overflow(a, b, &result)) throw ArithmeticOverflow();
    return result;
}

std::int32_t checkedSub32(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_sub_overflow(a, b, &result)) throw ArithmeticOverflow();
    return result;
}

namespace {

template <class Int>
Int roundHalfEven(Int numerator, Int denominator) {
    // A negative denominator is refused too, with the same message.
    if (denominator <= 0) throw std::domain_error("Division by zero");
    // C++ division truncates towards zero; the remainder has the numerator's sign.
    Int quotient = numerator / denominator;
    const Int remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    const Int magnitude = remainder < 0 ? -remainder : remainder;
    // Here magnitude > rest means the remainder is more than half. Example: 7 / 2 gives quotient
    // 3, remainder 1 and rest 1; that is a tie with an odd quotient, so the result is 4. For 21 /
    // 2 the quotient 10 is even and stays 10.
    const Int rest = denominator - magnitude;  // twice the remainder, compared without overflow
    const int direction = numerator < 0 ? -1 : 1;
    // The step goes away from zero. For −5 / 2 the quotient is −2, magnitude and rest are both 1,
    // and −2 is even, so it stays −2.
    if (magnitude > rest || (magnitude == rest && quotient % 2 != 0)) quotient += direction;
    return quotient;
}

}  // namespace

std::int64_t divideRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    return roundHalfEven(numerator, denominator);
}

__int128 divideRoundHalfEven128(__int128 numerator, __int128 denominator) { return roundHalfEven(numerator, denominator); }

int workerMonthLength(int month, std::optional<int> year) {
    // Months of 0 or below fall here too and get 31.
    if (month <= 6) return 31;
    if (month == 12 && year && !calendar::isPersianLeapYear(*year)) return 29;
    return 30;
}

}  // namespace editor
