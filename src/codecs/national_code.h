// The check of an Iranian national identification code: ten digits whose last is a check digit
// over the first nine (weights 10 down to 2, modulo 11).
#pragma once

#include <string_view>

namespace codecs {

// With `check` off every text passes. Otherwise the text must read as an integer, be exactly ten
// characters, not be one of the patterned codes that pass the sum by accident, and carry the
// right check digit. Never raises.
bool isValidNationalCode(std::string_view text, bool check);

}  // namespace codecs
