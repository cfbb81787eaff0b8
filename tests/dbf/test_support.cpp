// Helpers of the engine tests.
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dbf::test {

// File and byte helpers for the engine tests. readFile and writeFile move whole files as binary
// strings, and writeFile truncates first. tableBytes builds a table file by hand from a RawTable,
// storing its little-endian header words through putLE; le16 and le32 read such words back with
// bounds-checked access. fixturePath prefers the TARNWELL_FIXTURES environment variable over the
// source tree's fixtures folder, and hex writes two lower-case digits per byte.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string fixturePath(const std::string& relative)
{
    const char* root = std::getenv("TARNWELL_FIXTURES");
    return std::string(root != nullptr ? root : TARNWELL_SOURCE_DIR "/tests/fixtures") + "/" + relative;
}

namespace {
void putLE(std::string& bytes, std::size_t at, std::uint32_t value, int width)
{
    // Stores value low byte first in width bytes; for example, 0x0141 with width 2 gives 0x41,
    // 0x01.
    for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}
}  // namespace

std::string tableBytes(const RawTable& table)
{
    // 32 bytes of main header, 32 per field descriptor, one terminator byte and any extra bytes; a
    // single field gives 65.
    const int headerSize = 32 + 32 * static_cast<int>(table.fields.size()) + 1 + table.extraHeaderBytes;
    // The record size counts the deletion flag, each field and any padding.
    int recordSize = 1 + table.recordPadding;
    for (const RawField& f : table.fields) recordSize += f.size;
    std::string bytes(static_cast<std::size_t>(headerSize), '\0');
    bytes[0] = static_cast<char>(table.version);
    // Bytes 1–3 hold a fixed last-update date.
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 1;
    // A negative headerCount writes the number of records given instead.
    putLE(bytes, 4, static_cast<std::uint32_t>(table.headerCount >= 0 ? table.headerCount : static_cast<int>(table.records.size())), 4);
    putLE(bytes, 8, static_cast<std::uint32_t>(headerSize), 2);
    putLE(bytes, 10, static_cast<std::uint32_t>(recordSize), 2);
    bytes[29] = static_cast<char>(table.languageId);
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const RawField& f = table.fields[i];
        const std::size_t at = 32 + 32 * i;
        // Names over 10 bytes are cut to 10; the rest of the name area stays zero.
        bytes.replace(at, std::min<std::size_t>(f.name.size(), 10), f.name.substr(0, 10));
        bytes[at + 11] = f.type;
        bytes[at + 16] = static_cast<char>(f.size & 0xFF);
        // Byte 17 holds decimals, except for C fields under version byte 0x30, where it takes the
        // size's high byte so that sizes over 255 fit.
        bytes[at + 17] = static_cast<char>(f.type == 'C' && table.version == 0x30 ? f.size >> 8 : f.decimals);
        bytes[at + 18] = static_cast<char>(f.flags);
    }
    bytes[32 + 32 * table.fields.size()] = 0x0D;
    for (const std::string& record : table.records) {
        std::string padded = record;
        padded.resize(static_cast<std::size_t>(recordSize), ' ');
        bytes += padded;
    }
    if (table.endOfFile) bytes += '\x1A';
    return bytes;
}

std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Builds from the highest byte down, so the byte at at ends up lowest.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string helperProgram() { return TARNWELL_BINARY_DIR "/tests/dbf/dbf_test_helper"; }

}  // namespace dbf::test
