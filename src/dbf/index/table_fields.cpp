// Field references and record reading for expressions over a table file.
#include "dbf/index/table_fields.h"

#include "dbf/index/julian_date.h"

#include <cmath>
#include <cstdint>

namespace dbf::index {

std::optional<FieldRef> tableFieldRef(const DbfFieldDef& def)
{
    // Blob fields are refused before their type letter is looked at, so no blob type can reach the
    // switch below.
    if (def.isBlob()) return std::nullopt;
    FieldRef ref;
    // The handle is the field's position in the table's field definitions, which
    // TableRecord::field indexes with.
    ref.handle = def.index();
    ref.width = def.size();
    switch (def.nativeFieldType()) {
    case 'C': ref.type = ValueType::vtCharacter; return ref;
    case 'N':
    case 'F':
        ref.type = ValueType::vtNumeric;
        ref.decimals = def.precision();
        return ref;
    case 'I':
    case '+':
    case 'O':
    case 'Y':
        ref.type = ValueType::vtNumeric;
        // The binary numeric types take fixed decimals, 4 for 'Y', 2 for 'O' and 0 for 'I' and
        // '+', and a width of 20 in place of their stored byte size.
        ref.decimals = def.nativeFieldType() == 'Y' ? 4 : (def.nativeFieldType() == 'O' ? 2 : 0);
        ref.width = 20;
        return ref;
    case 'D':
    case 'T':
    case '@': ref.type = ValueType::vtDate; return ref;
    case 'L': ref.type = ValueType::vtLogical; return ref;
    // Any other type letter gives nothing, so a name of such a field does not resolve in an
    // expression.
    default: return std::nullopt;
    }
}

std::optional<FieldRef> TableSchema::findField(std::string_view name) const
{
    const DbfFieldDef* def = m_table.getFieldInfo(name);
    // A name that matches the lock field or the table's null field is treated as unknown.
    if (def == nullptr || def->isLockField() || def == m_table.nullField()) return std::nullopt;
    return tableFieldRef(*def);
}

const DbfFieldDef& TableRecord::field(int handle) const { return m_table.fieldDefs()[handle]; }

std::string_view TableRecord::characterField(int handle) const
{
    const DbfFieldDef& def = field(handle);
    // The view points into the record image without copying it, so it lasts only as long as the
    // image does.
    return {m_record + def.offset(), static_cast<std::size_t>(def.size())};
}

double TableRecord::numericField(int handle) const
{
    const DbfFieldDef& def = field(handle);
    // Each binary type is read into a variable of its own width, and a read that fails gives 0.
    switch (def.fieldType()) {
    case ftSmallint: {
        std::int16_t value = 0;
        return m_table.getFieldDataFromDef(def, ftSmallint, m_record, &value, false) ? value : 0;
    }
    case ftInteger:
    case ftAutoInc: {
        std::int32_t value = 0;
        return m_table.getFieldDataFromDef(def, def.fieldType(), m_record, &value, false) ? value : 0;
    }
    case ftLargeint: {
        std::int64_t value = 0;
        return m_table.getFieldDataFromDef(def, ftLargeint, m_record, &value, false) ? static_cast<double>(value) : 0;
    }
    case ftBCD: {
        std::int64_t scaled = 0;
        // The value comes as an integer scaled by 10000: a stored 123450 reads as 12.345.
        return m_table.getFieldDataFromDef(def, ftBCD, m_record, &scaled, false) ? static_cast<double>(scaled) / 10000
                                                                                 : 0;
    }
    default: {
        double value = 0;
        return m_table.getFieldDataFromDef(def, ftFloat, m_record, &value, false) ? value : 0;
    }
    }
}

JulianDay TableRecord::dateField(int handle) const
{
    const DbfFieldDef& def = field(handle);
    // A 'D' field holds its date as text, which is parsed; text that does not parse gives
    // kBlankDate.
    if (def.nativeFieldType() == 'D') return dateFromDtos(characterField(handle)).value_or(kBlankDate);
    double dateTime = 0;
    if (!m_table.getFieldDataFromDef(def, ftDateTime, m_record, &dateTime, false)) return kBlankDate;
    // Other date kinds read as a day count with a fraction for the time of day: floor drops the
    // time, and the epoch offset makes it a Julian day, so 1.75 becomes kDateTimeEpochJulianDay +
    // 1.
    const double day = std::floor(dateTime) + kDateTimeEpochJulianDay;
    // The negated test also turns a NaN day into kBlankDate.
    if (!(day >= kFirstJulianDay && day <= kLastJulianDay)) return kBlankDate;
    return static_cast<JulianDay>(day);
}

bool TableRecord::logicalField(int handle) const
{
    // Only the field's first byte counts; any byte but the four below reads as false.
    const char c = m_record[field(handle).offset()];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

Expression parseTableExpression(const DbfFile& table, std::string_view text, const ExpressionOptions& options)
{
    return Expression::parse(text, TableSchema(table), options);
}

}  // namespace dbf::index
