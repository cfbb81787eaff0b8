// The engine's message texts, byte for byte as users and other programs see them.
#pragma once

#include <string>
#include <string_view>

namespace dbf::messages {

inline constexpr std::string_view kRecordLocked = "Record locked.";
inline constexpr std::string_view kWriteFailed = "Error while writing occurred. (Disk full?)";
inline constexpr std::string_view kIndexWriteFailed =
    "Error while writing occurred; indexes probably corrupted. (Disk full?)";
inline constexpr std::string_view kExclusiveRequired =
    "Exclusive access is required for this operation.";
inline constexpr std::string_view kInvalidDbfFile = "Invalid DBF file.";
inline constexpr std::string_view kReadFailed = "Error while reading occured.";
inline constexpr std::string_view kPackingRecords = "Packing records";
inline constexpr std::string_view kMemoFileLocked = "Memo file locked.";
inline constexpr std::string_view kMemoTooLarge = "Memo too large for the memo file.";

// "Open: file not found: "<name>"."
std::string fileNotFound(std::string_view fileName);
// "Invalid DBF file. <reason>." : a table that cannot be what its header says, and why.
std::string invalidDbfFile(std::string_view reason);
// "Invalid field count: <n> (must be between 1 and 4095)."
std::string invalidFieldCount(int count);
// "Cannot create field "<name>", field type <hex> not supported by DBF."
std::string fieldTypeNotSupported(std::string_view displayName, int fieldType);
// "Value <value> does not fit in field "<name>" of <width> characters."
std::string integerTooWide(std::string_view fieldName, long long value, int width);

}  // namespace dbf::messages
