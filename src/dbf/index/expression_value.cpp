// Tagged expression values.
#include "dbf/index/expression_value.h"

#include <stdexcept>

namespace dbf::index {

std::string_view valueTypeName(ValueType type)
{
    switch (type) {
    case ValueType::vtCharacter: return "character";
    case ValueType::vtNumeric: return "numeric";
    case ValueType::vtDate: return "date";
    case ValueType::vtLogical: return "logical";
    }
    // Returned only for a type value outside the four named enumerators.
    return "unknown";
}

Value Value::character(std::string text)
{
    // Every factory goes through the private constructor, which sets only the tag. The members of
    // the other types keep their defaults (empty text, 0, kBlankDate, false).
    Value v(ValueType::vtCharacter);
    v.m_text = std::move(text);
    return v;
}

Value Value::numeric(double number)
{
    Value v(ValueType::vtNumeric);
    v.m_number = number;
    return v;
}

Value Value::date(JulianDay day)
{
    Value v(ValueType::vtDate);
    v.m_date = day;
    return v;
}

Value Value::logical(bool flag)
{
    Value v(ValueType::vtLogical);
    v.m_logical = flag;
    return v;
}

namespace {
void expectType(ValueType actual, ValueType wanted)
{
    // Every accessor calls this before it reads. Reading a numeric Value as text throws
    // std::logic_error with "expression value is numeric, not character".
    if (actual != wanted)
        throw std::logic_error("expression value is " + std::string(valueTypeName(actual)) + ", not " +
                               std::string(valueTypeName(wanted)));
}
}  // namespace

const std::string& Value::asCharacter() const
{
    expectType(m_type, ValueType::vtCharacter);
    return m_text;
}

double Value::asNumeric() const
{
    expectType(m_type, ValueType::vtNumeric);
    return m_number;
}

JulianDay Value::asDate() const
{
    expectType(m_type, ValueType::vtDate);
    return m_date;
}

bool Value::asLogical() const
{
    expectType(m_type, ValueType::vtLogical);
    return m_logical;
}

bool Value::operator==(const Value& other) const
{
    // Values of different types are never equal, even numeric 0 and the blank date 0. Only the
    // member of the shared type is compared, so defaults left in the other members never matter;
    // numeric NaN is unequal to itself.
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case ValueType::vtCharacter: return m_text == other.m_text;
    case ValueType::vtNumeric: return m_number == other.m_number;
    case ValueType::vtDate: return m_date == other.m_date;
    case ValueType::vtLogical: return m_logical == other.m_logical;
    }
    return false;
}

}  // namespace dbf::index
