// Numbers as the expression language writes and reads them: STR's right-aligned fixed text,
// ROUND, and VAL's lenient reading. Rounding is decimal and half away from zero, as a user who
// typed 2.675 into a field expects (the double nearest 2.675 lies just below it).
#pragma once

#include <string>
#include <string_view>

namespace dbf::index {

// value with `decimals` digits after the point, right-aligned in `length` bytes. When it does not
// fit, fewer decimals are tried down to none; when it still does not fit, or the value is not a
// finite number, the text is `length` asterisks. A value that rounds to zero carries no sign.
std::string formatNumber(double value, int length, int decimals);

// value rounded to `decimals` places (negative counts places before the point).
double roundNumber(double value, int decimals);

// The number at the start of text after leading blanks: sign, digits, an optional fraction;
// reading stops at the first other byte. Text without digits there reads as 0.
double parseLeadingNumber(std::string_view text);

}  // namespace dbf::index
