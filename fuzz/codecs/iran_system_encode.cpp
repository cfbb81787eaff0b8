// Fuzz target: any text, well-formed UTF-8 or not, encodes without fault; the dropped bytes 0
// and 255 never reach the stored value, and the stored value decodes again.
#include "codecs/iran_system.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string stored = codecs::unicodeToIranSystem(text);
    if (stored.find('\0') != std::string::npos || stored.find('\xFF') != std::string::npos) __builtin_trap();
    codecs::iranSystemToUnicode(stored);
    return 0;
}
