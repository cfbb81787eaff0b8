// dump's reading of field bytes against the engine's typed reading of the same bytes: character
// text and whole numbers are read straight from the record, and must give what the engine reads
// from every form other programs leave in a field (padding, NULs, signs, leading zeros, numbers
// beyond the field's type).
#include "tool_test_support.h"

#include "column_codecs.h"
#include "json_values.h"
#include "opened_table.h"

#include "dbf/field_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dbftool_test {
namespace {

// The JSON of the engine's value of the field.
std::string engineJson(const dbf::DbfFile& file, int column, const char* record, const dbftool::TextCodec& codec)
{
    const dbf::FieldValue value = dbf::readFieldValue(file, column, record);
    if (std::holds_alternative<std::monostate>(value)) return "null";
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return dbftool::jsonString(codec.toUtf8(*text));
    return "a value of another kind";
}

// The bytes of one record, field by field, each padded with blanks to its size.
struct RawRecord {
    std::string_view name, small, mid, wide, huge;
};

using namespace std::string_view_literals;

const RawRecord kRecords[] = {
    {"ab", "  12", "7", "-1", "0"},
    {"ab  \0\0"sv, "12", "-7", "000000000000000001", "9223372036854775807"},
    {"\0\0\0\0\0\0\0\0"sv, "-0", "999999999", "999999999999999999", "-9223372036854775808"},
    {"        ", "007", "-99999999", "-99999999999999999", "9223372036854775808"},
    {"a\0b"sv, "+5", "000000001", "1 2", "99999999999999999999"},
    {" lead", "-", "12 ", "\0\0\0"sv, "-00"},
    {"12345678", "    ", "1e3", "12.5", "- 5"},
    {"a\"\\\x01\t", "9999", "  -12", "--1", "+0"},
    {"\xE9t\xE9", "-999", "1.", "123456789012345678", "18446744073709551616"},
    {"x", "\0\0\0\0"sv, " 1.5", "-12345678901234567", "-9223372036854775809"},
    {"\x01", "1\0" "2"sv, "12\0"sv, "  ", "  00012"},
    {"\x7F ", "1 ", "-1234567", "0000000000000000000"sv.substr(1), "12345678901234567890"},
};

TEST(DumpFieldValues, CharacterAndWholeNumberFieldsReadAsTheEngineReadsThem)
{
    TempFolder folder;
    const std::string path = folder.file("t.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", path, "--level", "5", "--lang", "0x57", "--fields",
                                   "NAME:C:8,SMALL:N:4,MID:N:9,WIDE:N:18,HUGE:N:20"})));
    const auto file = dbftool::openTable(path, dbf::pfReadOnly);
    const dbftool::ColumnCodecs codecs(*file, path, dbftool::codePageInUse(*file), dbftool::IranSystemOption{});
    std::vector<char> record(static_cast<std::size_t>(file->recordSize()));
    std::string text;
    for (const RawRecord& raw : kRecords) {
        file->initRecord(record.data());
        const std::string_view fields[] = {raw.name, raw.small, raw.mid, raw.wide, raw.huge};
        for (int column = 0; column < 5; ++column) {
            const dbf::DbfFieldDef& def = file->fieldDefs()[column];
            ASSERT_LE(fields[column].size(), static_cast<std::size_t>(def.size()));
            std::memset(record.data() + def.offset(), ' ', static_cast<std::size_t>(def.size()));
            std::memcpy(record.data() + def.offset(), fields[column].data(), fields[column].size());
        }
        for (int column = 0; column < 5; ++column) {
            std::string json;
            dbftool::appendFieldValueJson(json, *file, column, record.data(), codecs.forColumn(column), text);
            EXPECT_EQ(json, engineJson(*file, column, record.data(), codecs.forColumn(column)))
                << file->fieldDefs()[column].fieldName() << " of \"" << fields[column] << "\"";
        }
    }
}

}  // namespace
}  // namespace dbftool_test
