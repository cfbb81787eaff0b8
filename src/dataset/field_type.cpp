// Names and families of the field value kinds, as one table.
#include "dataset/field_type.h"

#include <array>

namespace dataset {
namespace {

// Families: fields bind to definitions of the same family only.
enum class Family : std::uint8_t {
    // Keeps one table of value kinds with their names and families. Name, compatibility and
    // large-object questions are answered by looking the kind up in it, with the Unknown entry as
    // the fallback.
    Unknown, Text, WideText, Integer, LargeInteger, Floating, Bcd, DateTime, Boolean, Bytes,
    LargeObject, Cursor
};

struct TypeInfo {
    FieldType type;
    std::string_view name;
    Family family;
};

// Entries are looked up by position, so each must sit at the index equal to its FieldType value;
// inserting or reordering an entry shifts every lookup after it.
constexpr std::array<TypeInfo, 26> kTypes = {{
    {ftUnknown, "Unknown", Family::Unknown},
    {ftString, "String", Family::Text},
    {ftSmallint, "SmallInt", Family::Integer},
    {ftInteger, "Integer", Family::Integer},
    {ftWord, "Word", Family::Integer},
    {ftBoolean, "Boolean", Family::Boolean},
    {ftFloat, "Float", Family::Floating},
    {ftCurrency, "Currency", Family::Floating},
    {ftBCD, "BCD", Family::Bcd},
    {ftDate, "Date", Family::DateTime},
    {ftTime, "Time", Family::DateTime},
    {ftDateTime, "DateTime", Family::DateTime},
    {ftBytes, "Bytes", Family::Bytes},
    {ftVarBytes, "VarBytes", Family::Bytes},
    {ftAutoInc, "AutoInc", Family::Integer},
    {ftBlob, "Blob", Family::LargeObject},
    {ftMemo, "Memo", Family::LargeObject},
    {ftGraphic, "Graphic", Family::LargeObject},
    {ftFmtMemo, "FmtMemo", Family::LargeObject},
    {ftParadoxOle, "ParadoxOle", Family::LargeObject},
    {ftDBaseOle, "DBaseOle", Family::LargeObject},
    {ftTypedBinary, "TypedBinary", Family::LargeObject},
    {ftCursor, "Cursor", Family::Cursor},
    {ftFixedChar, "FixedChar", Family::Text},
    {ftWideString, "WideString", Family::WideText},
    {ftLargeint, "LargeInt", Family::LargeInteger},
}};

const TypeInfo& info(FieldType type) {
    // Negative or too-large values fall back to the Unknown entry, so two such values count as
    // compatible with each other and with ftUnknown.
    return type >= 0 && static_cast<std::size_t>(type) < kTypes.size() ? kTypes[type] : kTypes[ftUnknown];
}

}  // namespace

std::string_view fieldTypeName(FieldType type) { return info(type).name; }

bool fieldTypesCompatible(FieldType fieldType, FieldType definitionType) {
    // A Smallint field binds to an AutoInc definition because both are Integer. A Largeint field
    // does not bind to an Integer definition, and String does not bind to WideString, because each
    // sits in its own family.
    return fieldType == definitionType || info(fieldType).family == info(definitionType).family;
}

bool isBlobType(FieldType type) { return info(type).family == Family::LargeObject; }

}  // namespace dataset
