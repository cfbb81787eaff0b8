// Numeric keys of .mdx tags: twelve bytes of binary-coded decimal.
//
//   byte 0      52 + the position of the decimal point after the first significant digit
//               (1234.5 has 4 digits before the point: 56; 0.05 has -1: 51)
//   byte 1      bits 2-6 the number of digits stored, bit 0 always set, bit 7 the sign
//   bytes 2-11  up to 20 digits, two per byte, the first in the high half
//
// Zero stores no digits. Keys compare by value, not by bytes.
#pragma once

#include <string>
#include <string_view>

namespace dbf::index {

inline constexpr int kBcdKeyLength = 12;

// The key of value; raises ExpressionError for a value that is not finite or too large
// (above 1e200). Values closer to zero than 1e-50 become zero.
std::string bcdKeyFromNumber(double value);
// The value a key holds (rounded to the nearest double).
double numberFromBcdKey(std::string_view key);
// <0, 0 or >0 by the values of the two keys.
int compareBcdKeys(std::string_view a, std::string_view b);

}  // namespace dbf::index
