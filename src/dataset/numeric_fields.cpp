// Number fields: range checks, rounding and their text.
#include "dataset/numeric_fields.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "dataset/database_error.h"
#include "dataset/value_text.h"

namespace dataset {

namespace {

// Implements the number field kinds over Field's getData and setData. IntegralField does range
// checks and conversions once, on 64-bit values, and each width subclass only moves its stored
// type through readStored and writeStored. Float fields store a double, and BCD fields store a
// 64-bit integer holding the amount times 10000. Text is parsed after normalizeNumberText, with
// empty text clearing the field. Conversions out of range raise accessError on reading and
// invalidValue on writing.
template <typename T>
std::optional<T> readValue(const Field& field) {
    T value{};
    // getData fills value with the field's in-memory bytes; no value gives nullopt, which the
    // accessors turn into null or 0.
    if (!field.getData(&value)) return std::nullopt;
    return value;
}

std::int64_t roundToInteger(double value) {
    // Halves go to the even neighbour, as the engine rounds number text.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace

// ---- whole numbers ----

IntegralField::IntegralField(FieldType dataType, std::string fieldName, std::int64_t min, std::int64_t max)
    : Field(dataType, std::move(fieldName), 0), m_min(min), m_max(max) {}

std::optional<std::int64_t> IntegralField::read() const { return readStored(); }

std::string IntegralField::asString() const {
    const auto value = read();
    return value ? std::to_string(*value) : std::string();
}

std::int32_t IntegralField::asInteger() const {
    const std::int64_t value = asLargeInt();
    // A Largeint holding 3000000000 cannot be read as Integer and raises accessError.
    if (value < INT32_MIN || value > INT32_MAX) accessError("Integer");
    return static_cast<std::int32_t>(value);
}

// A null value reads as 0.
std::int64_t IntegralField::asLargeInt() const { return read().value_or(0); }

void IntegralField::setAsLargeInt(std::int64_t value) {
    // Checking against the kind's limits first makes writeStored's narrowing cast exact; writing
    // 70000 to a WordField throws, citing the range 0 to 65535.
    if (value < m_min || value > m_max) {
        throw DatabaseError(formatMessage("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                                          {std::to_string(value), displayName(), std::to_string(m_min),
                                           std::to_string(m_max)}));
    }
    writeStored(value);
}

double IntegralField::asFloat() const { return static_cast<double>(asLargeInt()); }

void IntegralField::setAsFloat(double value) {
    // 9.2e18 stays below the int64 limit of about 9.22e18, so the rounded value converts, and NaN
    // and infinities are refused; 2.5 is stored as 2 and 3.5 as 4.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) invalidValue(formatFloat(value));
    setAsLargeInt(roundToInteger(value));
}

Variant IntegralField::asVariant() const {
    const auto value = read();
    // A null value gives an empty variant.
    if (!value) return {};
    return *value;
}

std::string IntegralField::formatText(bool) const { return asString(); }

void IntegralField::parseText(std::string_view utf8) {
    const std::string text = normalizeNumberText(utf8);
    // Text that is empty after normalizing clears the field instead of failing.
    if (text.empty()) {
        clear();
        return;
    }
    const auto value = parseInteger(text);
    // The error quotes the text as given, not its normalized form.
    if (!value) invalidValue(utf8);
    setAsLargeInt(*value);
}

SmallintField::SmallintField(std::string fieldName)
    : IntegralField(ftSmallint, std::move(fieldName), INT16_MIN, INT16_MAX) {}

std::optional<std::int64_t> SmallintField::readStored() const { return readValue<std::int16_t>(*this); }

void SmallintField::writeStored(std::int64_t value) {
    const auto stored = static_cast<std::int16_t>(value);
    setData(&stored);
}

WordField::WordField(std::string fieldName) : IntegralField(ftWord, std::move(fieldName), 0, UINT16_MAX) {}

std::optional<std::int64_t> WordField::readStored() const { return readValue<std::uint16_t>(*this); }

void WordField::writeStored(std::int64_t value) {
    const auto stored = static_cast<std::uint16_t>(value);
    setData(&stored);
}

IntegerField::IntegerField(std::string fieldName, FieldType dataType)
    : IntegralField(dataType, std::move(fieldName), INT32_MIN, INT32_MAX) {}

std::optional<std::int64_t> IntegerField::readStored() const { return readValue<std::int32_t>(*this); }

void IntegerField::writeStored(std::int64_t value) {
    const auto stored = static_cast<std::int32_t>(value);
    setData(&stored);
}

LargeintField::LargeintField(std::string fieldName)
    : IntegralField(ftLargeint, std::move(fieldName), INT64_MIN, INT64_MAX) {}

std::optional<std::int64_t> LargeintField::readStored() const { return readValue<std::int64_t>(*this); }

void LargeintField::writeStored(std::int64_t value) { setData(&value); }

// ---- floating values ----

FloatField::FloatField(std::string fieldName, FieldType dataType) : Field(dataType, std::move(fieldName), 0) {}

std::string FloatField::asString() const {
    const auto value = readValue<double>(*this);
    return value ? formatFloat(*value) : std::string();
}

std::int32_t FloatField::asInteger() const {
    const std::int64_t value = asLargeInt();
    if (value < INT32_MIN || value > INT32_MAX) accessError("Integer");
    return static_cast<std::int32_t>(value);
}

std::int64_t FloatField::asLargeInt() const {
    const double value = asFloat();
    // This uses the same bound as IntegralField::setAsFloat, but an out-of-range read raises
    // accessError rather than invalidValue.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) accessError("LargeInt");
    return roundToInteger(value);
}

double FloatField::asFloat() const { return readValue<double>(*this).value_or(0.0); }

// Doubles are stored without range checks, unlike the integral kinds.
void FloatField::setAsFloat(double value) { setData(&value); }

Variant FloatField::asVariant() const {
    const auto value = readValue<double>(*this);
    if (!value) return {};
    return *value;
}

std::string FloatField::formatText(bool) const { return asString(); }

void FloatField::parseText(std::string_view utf8) {
    const std::string text = normalizeNumberText(utf8);
    if (text.empty()) {
        clear();
        return;
    }
    const auto value = parseFloat(text);
    if (!value) invalidValue(utf8);
    setAsFloat(*value);
}

// ---- BCD amounts ----

BCDField::BCDField(std::string fieldName, int size) : Field(ftBCD, std::move(fieldName), size) {}

std::optional<std::int64_t> BCDField::scaledValue() const { return readValue<std::int64_t>(*this); }

void BCDField::setScaledValue(std::int64_t value) { setData(&value); }

std::string BCDField::asString() const {
    const auto value = scaledValue();
    return value ? formatScaled(*value, kScale) : std::string();
}

std::int32_t BCDField::asInteger() const {
    const std::int64_t value = asLargeInt();
    if (value < INT32_MIN || value > INT32_MAX) accessError("Integer");
    return static_cast<std::int32_t>(value);
}

std::int64_t BCDField::asLargeInt() const {
    const std::int64_t value = scaledValue().value_or(0);
    // Nearest whole amount, halves to even.
    std::int64_t whole = value / 10000;
    // Division truncates toward zero and the remainder keeps the value's sign, so each sign needs
    // its own half test: 35000 gives 4, 25000 gives 2, -35000 gives -4 and 12499 gives 1.
    const std::int64_t rest = value % 10000;
    if (rest > 5000 || (rest == 5000 && whole % 2 != 0)) ++whole;
    if (rest < -5000 || (rest == -5000 && whole % 2 != 0)) --whole;
    return whole;
}

void BCDField::setAsLargeInt(std::int64_t value) {
    // The bound keeps value * 10000 inside int64; 7 is stored as 70000.
    if (value > INT64_MAX / 10000 || value < INT64_MIN / 10000) invalidValue(std::to_string(value));
    setScaledValue(value * 10000);
}

// A stored 12345 reads as 1.2345.
double BCDField::asFloat() const { return static_cast<double>(scaledValue().value_or(0)) / 10000.0; }

void BCDField::setAsFloat(double value) {
    // 9.2e14 times 10000 is 9.2e18, still below the int64 limit. llround sends halves away from
    // zero, so 1.23456 becomes 12345.6 and is stored as 12346.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14) invalidValue(formatFloat(value));
    setScaledValue(std::llround(value * 10000.0));
}

Variant BCDField::asVariant() const {
    if (isNull()) return {};
    // Variants carry BCD values as a double, obtained through asFloat.
    return asFloat();
}

std::string BCDField::formatText(bool) const { return asString(); }

void BCDField::parseText(std::string_view utf8) {
    const std::string text = normalizeNumberText(utf8);
    if (text.empty()) {
        clear();
        return;
    }
    // parseScaled turns the text straight into the stored scaled form using kScale, without
    // passing through a double.
    const auto value = parseScaled(text, kScale);
    if (!value) invalidValue(utf8);
    setScaledValue(*value);
}

}  // namespace dataset
