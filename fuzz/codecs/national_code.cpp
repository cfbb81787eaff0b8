// Fuzz target: the national code check and the integer conversion under it accept any text.
// A decimal text the conversion accepts must give the value std::from_chars gives.
#include "codecs/integer_text.h"
#include "codecs/national_code.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool valid = codecs::isValidNationalCode(text, true);
    if (!codecs::isValidNationalCode(text, false)) __builtin_trap();
    const auto value = codecs::parseInt64(text);
    if (valid && (!value || text.size() != 10)) __builtin_trap();
    codecs::parseInt32(text);

    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
        std::int64_t expected = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool fits = result.ec == std::errc() && result.ptr == text.data() + text.size();
        if (fits != value.has_value() || (fits && expected != *value)) __builtin_trap();
    }
    return 0;
}
