// Fuzz target: code page conversion in every direction on any bytes. The first byte picks the
// code pages; the pages that define all 256 bytes must give every byte back.
#include "codecs/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static constexpr std::array<unsigned, 16> kPages = {1256, 720, 437, 850, 852, 866, 1250, 1251,
                                                        1252, 1253, 1255, 874, 936, 932, 950, 620};
    const unsigned from = kPages[data[0] & 15];
    const unsigned to = kPages[data[0] >> 4];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = codecs::decodeCodePage(bytes, from);
    const std::string back = codecs::encodeCodePage(text, from);
    if ((from == 1256 || from == 720) && back != bytes) __builtin_trap();
    codecs::recodeCodePage(bytes, from, to);
    codecs::encodeCodePage(bytes, to);  // the raw bytes as (often malformed) UTF-8
    return 0;
}
