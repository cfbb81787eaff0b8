// Field values as typed C++ values, for callers that do not work with value buffers (tools,
// tests): every field of a record read as what it presents as, and written from such a value.
#pragma once

#include "dbf/date_time.h"

#include <cstdint>
#include <string>
#include <variant>

namespace dbf {

class DbfFile;

struct DateTimeValue {
    CalendarDate date;
    ClockTime time;
    bool operator==(const DateTimeValue&) const = default;
};

// A "Y" field's amount times 10 000.
struct CurrencyValue {
    std::int64_t scaled = 0;
    bool operator==(const CurrencyValue&) const = default;
};

// Raw field bytes (the FoxPro null-flags field).
struct BytesValue {
    std::string bytes;
    bool operator==(const BytesValue&) const = default;
};

// monostate: empty (null). std::string: character field bytes as stored (trailing blanks
// dropped, no code-page conversion). std::int64_t: integer fields, and the memo block number of
// blob fields. double: numbers with decimals, "O", "B" (FoxPro), "F".
using FieldValue = std::variant<std::monostate, std::string, std::int64_t, double, bool,
                                CalendarDate, DateTimeValue, CurrencyValue, BytesValue>;

// The value of field `column` of the record image.
FieldValue readFieldValue(const DbfFile& file, int column, const char* record);

// Stores value into field `column` of the record image. A value of a kind the field cannot take
// (text into a number field, a number out of the field's range) raises DbfError.
void writeFieldValue(const DbfFile& file, int column, const FieldValue& value, char* record);

}  // namespace dbf
