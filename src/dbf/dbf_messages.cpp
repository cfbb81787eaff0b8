// Formatting of the engine's parametrised messages.
#include "dbf/dbf_messages.h"

#include <cstdio>

namespace dbf::messages {

std::string fileNotFound(std::string_view fileName)
{
    // The name is quoted exactly as given, with no escaping.
    return "Open: file not found: \"" + std::string(fileName) + "\".";
}

std::string invalidDbfFile(std::string_view reason)
{
    // The reason follows kInvalidDbfFile and a space and gets its own closing period, e.g. reason
    // "bad header" gives "Invalid DBF file. bad header."
    return std::string(kInvalidDbfFile) + " " + std::string(reason) + ".";
}

std::string invalidFieldCount(int count)
{
    return "Invalid field count: " + std::to_string(count) + " (must be between 1 and 4095).";
}

std::string fieldTypeNotSupported(std::string_view displayName, int fieldType)
{
    char hex[16];
    // Prints the type in lowercase hex without a prefix, e.g. 0x4F gives "4f"; 16 bytes hold any
    // unsigned value.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(fieldType));
    return "Cannot create field \"" + std::string(displayName) + "\", field type " + hex +
           " not supported by DBF.";
}

std::string integerTooWide(std::string_view fieldName, long long value, int width)
{
    return "Value " + std::to_string(value) + " does not fit in field \"" + std::string(fieldName) + "\" of " +
           std::to_string(width) + " characters.";
}

}  // namespace dbf::messages
