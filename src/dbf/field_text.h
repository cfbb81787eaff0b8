// Fixed-width decimal text as numeric, date and memo-pointer fields store it: right-aligned, "."
// as the decimal point and no digit grouping whatever the user's locale.
#pragma once

#include <cstdint>

namespace dbf {

// Writes value into width bytes; with padLeft the text is right-aligned and the bytes before it
// become padChar. A value too wide becomes all "0" with the pad "0" (memo block numbers), and
// is otherwise written as a number without decimals (exponent form, or blanks when even that
// does not fit). Returns the length of the text.
int intToFieldText(char* dest, int width, bool padLeft, char padChar, std::int64_t value);

// Writes value with at most decimals digits after the point into width bytes, right-aligned
// and blank-padded with padLeft; too wide values take the exponent form ("1E4"), and a value
// that fits in no form leaves the field blank. Returns the length of the text.
int floatToFieldText(char* dest, int width, int decimals, bool padLeft, double value);

// Parsers of field text. Each answers whether the text is a number; see the definitions for
// what happens to value when it is not.
bool fieldTextToInt64(const char* text, int length, std::int64_t defaultValue, std::int64_t& value);
bool fieldTextToInt(const char* text, int length, std::int32_t defaultValue, std::int32_t& value);
bool fieldTextToFloat(const char* text, int length, double defaultValue, double& value);

}  // namespace dbf
