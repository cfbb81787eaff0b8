// Whole numbers written as text, read the way the platform's integer conversion reads them:
// leading blanks, at most one sign, then decimal digits or a hexadecimal number introduced by
// "$", "x", "X", "0x" or "0X", and nothing after the number. The national code check and the
// date parser both rest on exactly this conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace codecs {

// The value, or nothing when the text is not such a number or a decimal value lies beyond the
// range. Hexadecimal numbers may fill every bit of the type and read as its two's complement
// ("$FFFFFFFF" is -1 as a 32-bit integer).
std::optional<std::int64_t> parseInt64(std::string_view text);
std::optional<std::int32_t> parseInt32(std::string_view text);

}  // namespace codecs
