// Fields of an in-memory record, looked up by name without regard to ASCII case.
#include "dbf/index/memory_record.h"

#include <stdexcept>

namespace dbf::index {

namespace {
// Names match only at equal length, byte for byte, after folding just the ASCII letters a-z to
// upper case; any other byte, a non-ASCII letter included, must be the same in both names.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The starting value of a new field: blanks filling the width for character fields, 0 for numeric,
// kBlankDate for dates, false for logicals; a type outside the switch also gets false.
Value blankValue(ValueType type, int width)
{
    switch (type) {
    case ValueType::vtCharacter: return Value::character(std::string(static_cast<std::size_t>(width), ' '));
    case ValueType::vtNumeric: return Value::numeric(0);
    case ValueType::vtDate: return Value::date(kBlankDate);
    case ValueType::vtLogical: return Value::logical(false);
    }
    return Value::logical(false);
}
}  // namespace

// The handle is the field's index in m_fields, so handles run 0, 1, 2… in the order fields are
// added. A repeated name is still added, but name lookups in set() and findField() stop at the
// first match.
int MemoryRecord::addField(std::string name, ValueType type, int width, int decimals)
{
    const int handle = static_cast<int>(m_fields.size());
    m_fields.push_back({std::move(name), FieldRef{type, width, decimals, handle}, blankValue(type, width)});
    return handle;
}

// Only the first field whose name matches is changed. Character text is padded or cut to the field
// width: in a width-4 field "AB" becomes "AB  " and "ABCDEF" becomes "ABCD". Other types are
// stored as given.
void MemoryRecord::set(std::string_view name, const Value& value)
{
    for (Field& f : m_fields) {
        if (!sameName(f.name, name)) continue;
        if (value.type() != f.ref.type)
            throw std::invalid_argument("field " + f.name + " is " + std::string(valueTypeName(f.ref.type)));
        if (value.type() == ValueType::vtCharacter) {
            std::string text = value.asCharacter();
            text.resize(static_cast<std::size_t>(f.ref.width), ' ');
            f.value = Value::character(std::move(text));
        } else {
            f.value = value;
        }
        return;
    }
    throw std::invalid_argument("no field " + std::string(name));
}

std::optional<FieldRef> MemoryRecord::findField(std::string_view name) const
{
    for (const Field& f : m_fields)
        if (sameName(f.name, name)) return f.ref;
    return std::nullopt;
}

// The range check runs before m_fields is indexed, and the type must match the caller's accessor,
// so asking for a numeric field with characterField() throws instead of misreading the Value.
const MemoryRecord::Field& MemoryRecord::field(int handle, ValueType type) const
{
    if (handle < 0 || handle >= static_cast<int>(m_fields.size()) || m_fields[handle].ref.type != type)
        throw std::logic_error("record field read with a wrong handle or type");
    return m_fields[static_cast<std::size_t>(handle)];
}

std::string_view MemoryRecord::characterField(int handle) const
{
    return field(handle, ValueType::vtCharacter).value.asCharacter();
}
double MemoryRecord::numericField(int handle) const { return field(handle, ValueType::vtNumeric).value.asNumeric(); }
JulianDay MemoryRecord::dateField(int handle) const { return field(handle, ValueType::vtDate).value.asDate(); }
bool MemoryRecord::logicalField(int handle) const { return field(handle, ValueType::vtLogical).value.asLogical(); }

// A date given to setToday() wins; while m_today is still blank, the base class's today() answers.
JulianDay MemoryRecord::today() const { return m_today != kBlankDate ? m_today : RecordContext::today(); }

}  // namespace dbf::index
