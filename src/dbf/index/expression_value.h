// The values filter and index-key expressions compute: text, numbers, dates and logicals.
// Text is bytes in the table's code page; a date is a Julian day number, 0 meaning blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbf::index {

enum class ValueType { vtCharacter, vtNumeric, vtDate, vtLogical };

// "character", "numeric", "date" or "logical", for messages.
std::string_view valueTypeName(ValueType type);

// Days since 1 January 4713 BC of the proleptic Julian calendar (2451545 is 1 January 2000);
// kBlankDate is a date field holding no date.
using JulianDay = std::int32_t;
inline constexpr JulianDay kBlankDate = 0;

class Value {
public:
    static Value character(std::string text);
    static Value numeric(double number);
    static Value date(JulianDay day);
    static Value logical(bool flag);

    ValueType type() const { return m_type; }
    // Each accessor expects its own type; asking another raises std::logic_error.
    const std::string& asCharacter() const;
    double asNumeric() const;
    JulianDay asDate() const;
    bool asLogical() const;

    bool operator==(const Value& other) const;

private:
    explicit Value(ValueType type) : m_type(type) {}

    ValueType m_type;
    std::string m_text;
    double m_number = 0;
    JulianDay m_date = kBlankDate;
    bool m_logical = false;
};

}  // namespace dbf::index
