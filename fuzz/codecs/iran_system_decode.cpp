// Fuzz target: any stored bytes decode without fault to valid UTF-8, and the text decoded can be
// encoded again.
#include "codecs/iran_system.h"
#include "codecs/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const std::string text = codecs::iranSystemToUnicode(stored);
    for (std::size_t pos = 0; pos < text.size();) {
        const codecs::Utf8Unit unit = codecs::readUtf8(text, pos);
        if (!unit.valid) __builtin_trap();
        pos += unit.length;
    }
    codecs::unicodeToIranSystem(text);
    return 0;
}
