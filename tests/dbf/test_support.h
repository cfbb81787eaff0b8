// Helpers of the engine tests: temporary folders, files as bytes, hand-made tables, and a
// second process (the helper program) to lock and append against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace dbf::test {

using TempDir = test_support::TempFolder;

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string fixturePath(const std::string& relative);  // under $TARNWELL_FIXTURES

// A field of a hand-made table, descriptor bytes as given.
struct RawField {
    std::string name;
    char type;
    int size;
    int decimals = 0;
    std::uint8_t flags = 0;  // FoxPro descriptor byte 18
};

struct RawTable {
    std::uint8_t version = 0x03;
    std::uint8_t languageId = 0;
    std::vector<RawField> fields;
    std::vector<std::string> records;  // whole record images, deletion flag first
    int headerCount = -1;              // -1: the number of records
    bool endOfFile = true;             // trailing 0x1A
    int extraHeaderBytes = 0;          // zero bytes after the terminator, counted in the header
    int recordPadding = 0;             // bytes after the last field, counted in the record size
};

// The bytes of a level 3-5 / FoxPro table with 32-byte descriptors.
std::string tableBytes(const RawTable& table);

std::uint32_t le32(const std::string& bytes, std::size_t at);
std::uint16_t le16(const std::string& bytes, std::size_t at);

// Bytes as lower-case hexadecimal, two digits a byte, for passing binary values to peer scripts.
std::string hex(const std::string& bytes);

std::string helperProgram();

// The helper program run as a second process; lines in and out through pipes.
class ChildProcess : public test_support::ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments)
        : test_support::ChildProcess(helperProgram(), arguments) {}
    // Another program than the helper.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
        : test_support::ChildProcess(program, arguments) {}
};

}  // namespace dbf::test
