// Writing and reading small dBase III tables byte by byte.
#include "dbf_test_files.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dataset_test {

// The header is built in full first and rows are then appended to the same string, so every offset
// below is a byte position in the finished file.
void writeDbf(const std::filesystem::path& path, const std::vector<TestColumn>& columns,
              const std::vector<TestRow>& rows, unsigned char languageId) {
    // Starts at 1 because each record begins with a one-byte deletion flag; two columns of sizes
    // 10 and 5 give a record size of 16.
    int recordSize = 1;
    for (const TestColumn& c : columns) recordSize += c.size;
    // 32 bytes of table header, 32 per field descriptor, and one terminator byte; two columns give
    // 32 + 64 + 1 = 97.
    const int headerSize = 32 + 32 * static_cast<int>(columns.size()) + 1;
    std::string bytes(static_cast<std::size_t>(headerSize), '\0');
    bytes[0] = 0x03;
    bytes[1] = 124;  // 2024-01-01
    bytes[2] = 1;
    bytes[3] = 1;
    const auto count = static_cast<std::uint32_t>(rows.size());
    // The record count is stored little-endian in bytes 4 to 7, lowest byte first.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    // Header size and record size are each stored as two little-endian bytes, at offsets 8 and 10.
    bytes[8] = static_cast<char>(headerSize & 0xFF);
    bytes[9] = static_cast<char>(headerSize >> 8);
    bytes[10] = static_cast<char>(recordSize & 0xFF);
    bytes[11] = static_cast<char>(recordSize >> 8);
    bytes[29] = static_cast<char>(languageId);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TestColumn& c = columns[i];
        char* d = bytes.data() + 32 + 32 * i;
        // At most 10 name bytes are copied, so byte 10 of the descriptor stays zero and ends the
        // name.
        for (std::size_t k = 0; k < c.name.size() && k < 10; ++k) d[k] = c.name[k];
        d[11] = c.type;
        d[16] = static_cast<char>(c.size);
        d[17] = static_cast<char>(c.decimals);
    }
    // The last header byte marks the end of the field descriptors; records start right after it,
    // at headerSize.
    bytes[static_cast<std::size_t>(headerSize) - 1] = 0x0D;
    for (const TestRow& row : rows) {
        bytes += row.deleted ? '*' : ' ';
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TestColumn& c = columns[i];
            // A row with fewer values than columns gets blank fields for the missing ones.
            std::string value = i < row.values.size() ? row.values[i] : std::string();
            // Text longer than the field is cut to the field's size, so each field takes exactly
            // c.size bytes and the record keeps recordSize bytes.
            value.resize(std::min<std::size_t>(value.size(), c.size));
            // For an 'N' field of size 5 holding "42" this is three blanks, giving "   42"; a 'C'
            // field of the same size gives "42   ".
            const std::string pad(static_cast<std::size_t>(c.size) - value.size(), ' ');
            // Numbers are right-aligned, everything else left-aligned.
            bytes += c.type == 'N' ? pad + value : value + pad;
        }
    }
    // The end-of-file byte follows the last record and is not counted in any record.
    bytes += '\x1A';
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that cannot be opened leaves the stream failed as well, so that case also throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Each record comes back with recordSize bytes, deletion flag included, so a test can compare it
// with the padded text the writer stored.
std::vector<std::string> readDbfRecords(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty or missing file reads as no bytes and gives no records, as does any file shorter
    // than the 32-byte table header.
    if (bytes.size() < 32) return {};
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8); };
    std::uint32_t count = 0;
    // The record count is read back little-endian, the reverse of the writer's byte order.
    for (int i = 0; i < 4; ++i) count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    const std::size_t headerSize = u16(8);
    const std::size_t recordSize = u16(10);
    std::vector<std::string> records;
    // Record n starts at headerSize + n * recordSize; with a header of 97 and records of 16, the
    // second record starts at 113.
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::size_t at = headerSize + n * recordSize;
        // A file that ends partway through a record yields only the complete records before it.
        if (at + recordSize > bytes.size()) break;
        records.push_back(bytes.substr(at, recordSize));
    }
    return records;
}

}  // namespace dataset_test
