// Fuzz target: the date formatter on any pattern and any value (the first eight bytes), never
// writing more than 256 characters.
#include "calendar/persian_date.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const std::string_view pattern(reinterpret_cast<const char*>(data + sizeof value), size - sizeof value);
    const std::string text = calendar::formatPersianDateTime(pattern, value);
    std::size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    if (characters > 256) __builtin_trap();
    return 0;
}
