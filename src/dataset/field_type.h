// The value kinds in which field values travel between a table's storage and its field objects.
// The ordinals are stored and printed (in hexadecimal) by other layers, so they never change.
#pragma once

#include <cstdint>
#include <string_view>

namespace dataset {

enum FieldType : std::uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
};

// The name a binding message uses for the type ("LargeInt", "Integer", ...).
std::string_view fieldTypeName(FieldType type);

// Whether a field object of one type may present a stored field of the other: both belong
// to the same family (the integer kinds, the floating kinds, the date kinds, the large objects ...).
bool fieldTypesCompatible(FieldType fieldType, FieldType definitionType);

// Large-object kinds whose value lives outside the record (memo, blob, graphic ...).
bool isBlobType(FieldType type);

}  // namespace dataset
