// What an expression sees of a table, kept abstract so that the language does not depend on the
// file engine: at parse time a schema resolves field names to typed references, at evaluation
// time a record context reads those fields of one record, its physical number and deletion mark.
// The engine's adapter implements both over a table's field definitions and record images.
#pragma once

#include "dbf/index/expression_value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dbf::index {

// A field as the expression language sees it: its value type, its width in bytes (the key
// length of a character field), its decimals, and the handle the record context reads it by.
struct FieldRef {
    ValueType type = ValueType::vtCharacter;
    int width = 0;
    int decimals = 0;
    int handle = -1;
};

class FieldSchema {
public:
    virtual ~FieldSchema() = default;
    // The field of that name, compared without regard to ASCII case; nothing when there is none.
    virtual std::optional<FieldRef> findField(std::string_view name) const = 0;
};

class RecordContext {
public:
    virtual ~RecordContext() = default;
    // Each reader is called only for handles whose FieldRef has its type.
    // The field's bytes as stored, blank-padded to its width.
    virtual std::string_view characterField(int handle) const = 0;
    // A blank numeric field reads as 0.
    virtual double numericField(int handle) const = 0;
    virtual JulianDay dateField(int handle) const = 0;
    virtual bool logicalField(int handle) const = 0;
    // The record's physical number (RECNO()) and its deletion mark (DELETED()).
    virtual std::uint32_t recordNumber() const = 0;
    virtual bool isDeleted() const = 0;
    // The local date for DATE(); a context may fix it.
    virtual JulianDay today() const;
};

}  // namespace dbf::index
