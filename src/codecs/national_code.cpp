// National code check digit.
#include "codecs/national_code.h"

#include "codecs/integer_text.h"

#include <algorithm>
#include <array>

namespace codecs {
namespace {

// Repeated digits and the two runs of all digits satisfy the check digit rule but are no one's code.
constexpr std::array<std::string_view, 12> kRejectedCodes = {
    "0000000000", "1111111111", "2222222222", "3333333333", "4444444444", "5555555555",
    "6666666666", "7777777777", "8888888888", "9999999999", "0123456789", "9876543210",
};

constexpr std::size_t kCodeLength = 10;

// Every position is weighed by its code minus that of '0': the integer test lets a leading blank,
// a sign or a hexadecimal prefix through, and they count as what their codes say.
int positionValue(char c)
{
    return static_cast<unsigned char>(c) - '0';
}

}  // namespace

bool isValidNationalCode(std::string_view text, bool check)
{
    if (!check) return true;
    if (!parseInt64(text)) return false;
    if (text.size() != kCodeLength) return false;
    if (std::find(kRejectedCodes.begin(), kRejectedCodes.end(), text) != kRejectedCodes.end()) return false;

    int sum = 0;
    for (std::size_t k = 0; k < kCodeLength - 1; ++k) sum += positionValue(text[k]) * static_cast<int>(kCodeLength - k);
    const int remainder = sum % 11;  // truncating: negative for a negative sum
    const int checkDigit = positionValue(text[kCodeLength - 1]);
    return (remainder == 0 && checkDigit == 0) || (remainder == 1 && checkDigit == 1) ||
           (remainder > 1 && checkDigit == 11 - remainder);
}

}  // namespace codecs
