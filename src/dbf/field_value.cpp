// Typed field values over the value-buffer interface of the table file.
#include "dbf/field_value.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"

#include <cmath>
#include <limits>
#include <vector>

namespace dbf {

namespace {

[[noreturn]] void throwWrongKind(const DbfFieldDef& def)
{
    throw DbfError("Field \"" + def.fieldName() + "\" cannot take a value of this kind.");
}

// The value can be an integer, or a double that is finite, whole and at most 9.2e18 in magnitude,
// which keeps the cast defined. Anything else is the wrong kind. For example, 2.5 throws "cannot
// take a value", while 40000 for ftSmallint throws out of range.
std::int64_t integerFrom(const DbfFieldDef& def, const FieldValue& value, std::int64_t min,
                         std::int64_t max)
{
    std::int64_t result = 0;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        result = *i;
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.2e18) throwWrongKind(def);
        result = static_cast<std::int64_t>(*d);
    } else {
        throwWrongKind(def);
    }
    if (result < min || result > max)
        throw DbfError("Value " + std::to_string(result) + " is out of range for field \"" +
                       def.fieldName() + "\".");
    return result;
}

double dateTimeFrom(const DbfFieldDef& def, const FieldValue& value)
{
    CalendarDate date;
    ClockTime time;
    if (const auto* d = std::get_if<CalendarDate>(&value)) date = *d;
    else if (const auto* dt = std::get_if<DateTimeValue>(&value)) date = dt->date, time = dt->time;
    else throwWrongKind(def);
    double days = 0;
    double fraction = 0;
    if (!tryEncodeDate(date.year, date.month, date.day, days) ||
        !tryEncodeTime(time.hour, time.minute, time.second, time.millisecond, fraction))
        throw DbfError("Invalid date or time for field \"" + def.fieldName() + "\".");
    // For a day before the epoch the fraction is subtracted, so its magnitude still gives the time
    // of day. For example, day -1 at 6:00 gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

}  // namespace

FieldValue readFieldValue(const DbfFile& file, int column, const char* record)
{
    const DbfFieldDef& def = file.fieldDefs()[column];
    // When this bufferless call answers false, the result is an empty FieldValue.
    if (!file.getFieldData(column, def.fieldType(), record, nullptr, false)) return {};
    switch (def.fieldType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
        // One extra byte holds the terminating NUL of the text.
        std::vector<char> text(static_cast<std::size_t>(def.size()) + 1);
        if (!file.getFieldData(column, ftString, record, text.data(), false)) return {};
        return std::string(text.data());
    }
    case ftSmallint: {
        std::int16_t v = 0;
        if (!file.getFieldData(column, ftSmallint, record, &v, false)) return {};
        return static_cast<std::int64_t>(v);
    }
    case ftInteger:
    case ftAutoInc:
    // These kinds are read as ftInteger, so memo, blob and OLE fields give their stored 32-bit
    // number, not their content.
    case ftMemo:
    case ftBlob:
    case ftDBaseOle: {
        std::int32_t v = 0;
        if (!file.getFieldData(column, ftInteger, record, &v, false)) return {};
        return static_cast<std::int64_t>(v);
    }
    case ftLargeint: {
        std::int64_t v = 0;
        if (!file.getFieldData(column, ftLargeint, record, &v, false)) return {};
        return v;
    }
    case ftFloat:
    case ftCurrency: {
        double v = 0;
        if (!file.getFieldData(column, def.fieldType(), record, &v, false)) return {};
        return v;
    }
    case ftBCD: {
        std::int64_t v = 0;
        if (!file.getFieldData(column, ftBCD, record, &v, false)) return {};
        // The amount stays scaled by 10 000, as ftBCD stores it.
        return CurrencyValue{v};
    }
    case ftBoolean: {
        std::int16_t v = 0;
        if (!file.getFieldData(column, ftBoolean, record, &v, false)) return {};
        return v != 0;
    }
    case ftDate: {
        double v = 0;
        if (!file.getFieldData(column, ftDate, record, &v, false)) return {};
        return decodeDate(v);
    }
    case ftDateTime: {
        double v = 0;
        if (!file.getFieldData(column, ftDateTime, record, &v, false)) return {};
        return DateTimeValue{decodeDate(v), decodeTime(v)};
    }
    case ftBytes: {
        std::string raw(static_cast<std::size_t>(def.size()), '\0');
        if (!file.getFieldData(column, ftBytes, record, raw.data(), false)) return {};
        return BytesValue{raw};
    }
    // Any other kind reads as an empty value.
    default: return {};
    }
}

// Every wrong kind or out-of-range value throws before setFieldData runs, so the record is left
// unchanged then.
void writeFieldValue(const DbfFile& file, int column, const FieldValue& value, char* record)
{
    const DbfFieldDef& def = file.fieldDefs()[column];
    // An empty value is passed on as a null buffer with the field's own kind.
    if (std::holds_alternative<std::monostate>(value)) {
        file.setFieldData(column, def.fieldType(), nullptr, record, false);
        return;
    }
    switch (def.fieldType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr) throwWrongKind(def);
        file.setFieldData(column, ftString, text->c_str(), record, false);
        return;
    }
    case ftSmallint: {
        const auto v = static_cast<std::int16_t>(integerFrom(def, value, -32768, 32767));
        file.setFieldData(column, ftSmallint, &v, record, false);
        return;
    }
    case ftInteger:
    case ftAutoInc:
    case ftMemo:
    case ftBlob:
    case ftDBaseOle: {
        const auto v = static_cast<std::int32_t>(integerFrom(
            def, value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        file.setFieldData(column, ftInteger, &v, record, false);
        return;
    }
    case ftLargeint: {
        const std::int64_t v = integerFrom(def, value, std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max());
        file.setFieldData(column, ftLargeint, &v, record, false);
        return;
    }
    case ftFloat:
    case ftCurrency: {
        double v = 0;
        // Currency is unscaled here; for example, CurrencyValue{12345} becomes 1.2345.
        if (const auto* d = std::get_if<double>(&value)) v = *d;
        else if (const auto* i = std::get_if<std::int64_t>(&value)) v = static_cast<double>(*i);
        else if (const auto* c = std::get_if<CurrencyValue>(&value)) v = static_cast<double>(c->scaled) / 10000.0;
        else throwWrongKind(def);
        file.setFieldData(column, def.fieldType(), &v, record, false);
        return;
    }
    case ftBCD: {
        std::int64_t scaled = 0;
        // An integer is multiplied by 10 000 (5 becomes 50000), and a double is rounded half away
        // from zero (1.23456 becomes 12346).
        if (const auto* c = std::get_if<CurrencyValue>(&value)) scaled = c->scaled;
        else if (const auto* i = std::get_if<std::int64_t>(&value)) scaled = *i * 10000;
        else if (const auto* d = std::get_if<double>(&value)) scaled = std::llround(*d * 10000.0);
        else throwWrongKind(def);
        file.setFieldData(column, ftBCD, &scaled, record, false);
        return;
    }
    case ftBoolean: {
        // Only a bool is accepted; integers are rejected.
        const auto* b = std::get_if<bool>(&value);
        if (b == nullptr) throwWrongKind(def);
        const std::int16_t v = *b ? 1 : 0;
        file.setFieldData(column, ftBoolean, &v, record, false);
        return;
    }
    case ftDate:
    case ftDateTime: {
        // ftDate also accepts a DateTimeValue, in which case the time fraction is included in what
        // is written.
        const double v = dateTimeFrom(def, value);
        file.setFieldData(column, def.fieldType(), &v, record, false);
        return;
    }
    case ftBytes: {
        std::string raw(static_cast<std::size_t>(def.size()), '\0');
        const std::string* given = nullptr;
        if (const auto* b = std::get_if<BytesValue>(&value)) given = &b->bytes;
        else if (const auto* s = std::get_if<std::string>(&value)) given = s;
        else throwWrongKind(def);
        // At most the field size is copied; the rest stays NUL and longer input is cut off. For
        // example, "ab" in a 4-byte field becomes "ab\0\0".
        raw.replace(0, std::min(raw.size(), given->size()), given->substr(0, raw.size()));
        file.setFieldData(column, ftBytes, raw.data(), record, false);
        return;
    }
    // Kinds not handled above throw.
    default: throwWrongKind(def);
    }
}

}  // namespace dbf
