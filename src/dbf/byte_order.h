// Little- and big-endian integers inside header, descriptor and field bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace dbf::bytes {

inline std::uint16_t readLE16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    // The bytes are combined by shifting, so the result does not depend on the host's byte order.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t readLE32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    // Each byte is widened to 32 bits before shifting, so b[3] << 24 cannot overflow a signed int.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t readLE64(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    // The low half comes from the first four bytes and the high half from the next four.
    return readLE32(b) | (static_cast<std::uint64_t>(readLE32(b + 4)) << 32);
}

inline std::uint16_t readBE16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    // The first byte is the high byte here, the reverse of readLE16.
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline std::uint32_t readBE32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
           (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}

inline std::uint64_t readBE64(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    // The first four bytes form the high half.
    return (static_cast<std::uint64_t>(readBE32(b)) << 32) | readBE32(b + 4);
}

inline void writeLE16(void* p, std::uint16_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    // The casts keep only the low 8 bits of each shifted value.
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

inline void writeLE32(void* p, std::uint32_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    // Byte i receives bits 8i to 8i+7, so the least significant byte is written first.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void writeLE64(void* p, std::uint64_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void writeBE16(void* p, std::uint16_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v >> 8);
    b[1] = static_cast<unsigned char>(v);
}

inline void writeBE32(void* p, std::uint32_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    // Byte i receives bits 24-8i and up, so the most significant byte is written first.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

inline void writeBE64(void* p, std::uint64_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (56 - 8 * i));
}

inline double bitsToDouble(std::uint64_t bits)
{
    double d;
    // memcpy copies the bit pattern without breaking aliasing rules. Together with readLE64 or
    // readBE64, it turns stored bytes into a double.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline std::uint64_t doubleToBits(double d)
{
    std::uint64_t bits;
    // This is the reverse of bitsToDouble. Its result can be passed to writeLE64 or writeBE64.
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

}  // namespace dbf::bytes
