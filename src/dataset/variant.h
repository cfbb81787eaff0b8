// A field value of any kind, as `FieldValues` and `Field::value()` hand it around: no value
// (null), a boolean, a whole number, a floating number, bytes of text, or a date-time.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace dataset {

// Days since 30 December 1899; the fraction is the time of day.
struct DateTime {
    double days = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime>;

inline bool isNull(const Variant& value) { return std::holds_alternative<std::monostate>(value); }

}  // namespace dataset
