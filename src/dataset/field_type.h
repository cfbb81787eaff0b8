// The value kinds in which field values travel between a table's storage and its field objects,
// with the names and families that binding a field to a definition uses.
#pragma once

#include <string_view>

#include "dbf/field_type.h"

namespace dataset {

// The engine defines the kinds, since its value buffers are typed by them.
using dbf::FieldType;
using dbf::ftUnknown;
using dbf::ftString;
using dbf::ftSmallint;
using dbf::ftInteger;
using dbf::ftWord;
using dbf::ftBoolean;
using dbf::ftFloat;
using dbf::ftCurrency;
using dbf::ftBCD;
using dbf::ftDate;
using dbf::ftTime;
using dbf::ftDateTime;
using dbf::ftBytes;
using dbf::ftVarBytes;
using dbf::ftAutoInc;
using dbf::ftBlob;
using dbf::ftMemo;
using dbf::ftGraphic;
using dbf::ftFmtMemo;
using dbf::ftParadoxOle;
using dbf::ftDBaseOle;
using dbf::ftTypedBinary;
using dbf::ftCursor;
using dbf::ftFixedChar;
using dbf::ftWideString;
using dbf::ftLargeint;


// The name a binding message uses for the type ("LargeInt", "Integer", ...).
std::string_view fieldTypeName(FieldType type);

// Whether a field object of one type may present a stored field of the other: both belong
// to the same family (the integer kinds, the floating kinds, the date kinds, the large objects ...).
bool fieldTypesCompatible(FieldType fieldType, FieldType definitionType);

// Large-object kinds whose value lives outside the record (memo, blob, graphic ...).
bool isBlobType(FieldType type);

}  // namespace dataset
