// Field list parsing for the create command. The engine's own size rules decide what a type
// can hold; a size or decimal count they would change is refused here rather than silently
// changed, since the user asked for it.
#include "field_list.h"

#include "tool_error.h"

#include "dbf/code_page_conversion.h"

#include <charconv>
#include <set>
#include <string>
#include <vector>

namespace dbftool {

namespace {

// Type letters a table can be created with; "+" only at level 7 (the engine refuses it below).
constexpr std::string_view kCreatableTypes = "CNFLDMGBIO@TY+";
// Types whose size the user must give: they have no natural one.
constexpr std::string_view kTypesNeedingSize = "CNF";
constexpr int kFoxProDoubleSize = 8;  // a FoxPro "B" field is an 8-byte floating value
constexpr int kMaxHeaderOrRecordSize = 65535;  // both are 16-bit numbers in the header

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

int parseCount(std::string_view item, std::string_view what, std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        throw UsageError("field \"" + std::string(item) + "\": " + std::string(what) +
                         " must be a whole number, not \"" + std::string(text) + "\"");
    return value;
}

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

void parseFieldList(std::string_view fieldList, dbf::XBaseVersion level, dbf::DbfFieldDefs& defs)
{
    defs.clear();
    defs.setDbfVersion(level);
    const bool level7 = level == dbf::xBaseVII;
    const bool foxPro = level == dbf::xFoxPro;
    const std::size_t maxNameLength = level7 ? 31 : 10;
    std::set<std::string> names;
    long recordSize = 1;

    for (std::string_view item : split(fieldList, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        if (item.empty() || parts.size() < 2 || parts.size() > 4)
            throw UsageError("field \"" + std::string(item) +
                             "\" is not NAME:TYPE[:SIZE[:DEC]]");

        const std::string name = dbf::utf8ToAnsi(parts[0]);
        if (name.empty()) throw UsageError("field \"" + std::string(item) + "\" has no name");
        if (name.size() > maxNameLength || name.find('\0') != std::string::npos)
            throw UsageError("field name \"" + std::string(parts[0]) + "\" is longer than " +
                             std::to_string(maxNameLength) + " characters");
        if (!names.insert(upperAscii(name)).second)
            throw UsageError("field \"" + std::string(parts[0]) + "\" is given twice");

        if (parts[1].size() != 1)
            throw UsageError("field \"" + std::string(item) + "\": the type is one letter");
        const char letter = upperAscii(std::string(parts[1]))[0];
        if (kCreatableTypes.find(letter) == std::string_view::npos || (letter == '+' && !level7))
            throw UsageError("field \"" + std::string(item) + "\": type \"" +
                             std::string(parts[1]) + "\" cannot be created at this level");

        const bool sizeGiven = parts.size() >= 3;
        const bool decimalsGiven = parts.size() == 4;
        int size = sizeGiven ? parseCount(item, "the size", parts[2]) : 0;
        const int decimals = decimalsGiven ? parseCount(item, "the decimal count", parts[3]) : 0;
        if (!sizeGiven) {
            if (kTypesNeedingSize.find(letter) != std::string_view::npos)
                throw UsageError("field \"" + std::string(item) + "\": type " +
                                 std::string(1, letter) + " needs a size");
            if (letter == 'B' && foxPro) size = kFoxProDoubleSize;
        }
        if (sizeGiven && size == 0)
            throw UsageError("field \"" + std::string(item) + "\": the size must be at least 1");
        if (letter == 'B' && foxPro && size != kFoxProDoubleSize)
            throw UsageError("field \"" + std::string(item) + "\": type B is always 8 bytes here");

        dbf::DbfFieldDef& def = defs.addFieldDef();
        def.setFieldName(name);
        // Size and decimal count first: an "N" field's kind is decided on them as given.
        def.setSize(size);
        def.setPrecision(decimals);
        def.setNativeFieldType(letter);
        if (def.nativeFieldType() == 0)
            throw UsageError("field \"" + std::string(item) + "\": type \"" +
                             std::string(parts[1]) + "\" cannot be created at this level");
        if (sizeGiven && def.size() != size)
            throw UsageError("field \"" + std::string(item) + "\": type " + std::string(1, letter) +
                             " cannot have size " + std::to_string(size) + " (it takes " +
                             std::to_string(def.size()) + ")");
        if (decimalsGiven && def.precision() != decimals)
            throw UsageError("field \"" + std::string(item) + "\": type " + std::string(1, letter) +
                             " of size " + std::to_string(def.size()) + " cannot have " +
                             std::to_string(decimals) + " decimals");
        // Counters start at 1, as every program that writes such tables starts them.
        if (letter == '+') def.setAutoInc(1);
        recordSize += def.size();
    }

    const long descriptorSize = level7 ? 48 : 32;
    const long headerSize =
        (level7 ? 68 : 32) + descriptorSize * defs.count() + 1 + (foxPro ? 263 : 0);
    if (recordSize > kMaxHeaderOrRecordSize)
        throw UsageError("the fields need " + std::to_string(recordSize) +
                         " bytes a record; a table holds at most 65535");
    if (headerSize > kMaxHeaderOrRecordSize)
        throw UsageError("too many fields: the header would be " + std::to_string(headerSize) +
                         " bytes; a table holds at most 65535");
}

}  // namespace dbftool
