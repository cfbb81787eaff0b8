// Date and time fields and their text.
#include "dataset/date_time_fields.h"

#include <cmath>

#include "dataset/value_text.h"
#include "dbf/date_time.h"

namespace dataset {

DateTimeField::DateTimeField(std::string fieldName, FieldType dataType) : Field(dataType, std::move(fieldName), 0) {}

std::optional<double> DateTimeField::readDateTime() const {
    double value = 0;
    // Date-times travel as the floating value whether or not the native form is asked for.
    if (!getData(&value)) return std::nullopt;
    return value;
}

void DateTimeField::writeDateTime(double value) { setData(&value); }

std::string DateTimeField::asString() const { return formatText(false); }

// A field with no value gives 0.0 here rather than failing; only asVariant tells the null case
// apart, by returning an empty Variant.
DateTime DateTimeField::asDateTime() const { return {readDateTime().value_or(0.0)}; }

void DateTimeField::setAsDateTime(DateTime value) { writeDateTime(value.days); }

Variant DateTimeField::asVariant() const {
    const auto value = readDateTime();
    if (!value) return {};
    return DateTime{*value};
}

std::string DateTimeField::formatText(bool) const {
    const auto value = readDateTime();
    return value ? formatDateTime(*value, false) : std::string();
}

// Blank text, after normalizeNumberText, clears the field to null; text that parseDateTime rejects
// goes to invalidValue together with the text as it was given.
void DateTimeField::parseText(std::string_view utf8) {
    const std::string text = normalizeNumberText(utf8);
    if (text.empty()) {
        clear();
        return;
    }
    const auto value = parseDateTime(text);
    if (!value) invalidValue(utf8);
    writeDateTime(*value);
}

DateField::DateField(std::string fieldName) : DateTimeField(std::move(fieldName), ftDate) {}

// Reads the stored day number in native form and moves it by kDateDelta from the stored day count
// onto the date-time scale.
std::optional<double> DateField::readDateTime() const {
    std::int32_t day = 0;
    if (!getData(&day, true)) return std::nullopt;
    return static_cast<double>(day - dbf::kDateDelta);
}

void DateField::writeDateTime(double value) {
    // trunc drops the time of day, so 2.75 and 2.0 store the same day; it rounds towards zero, so
    // -1.5 becomes -1 before the shift.
    const auto day = static_cast<std::int32_t>(std::trunc(value)) + dbf::kDateDelta;
    setData(&day, true);
}

std::string DateField::formatText(bool) const {
    const auto value = readDateTime();
    return value ? formatDate(*value) : std::string();
}

// Holds the full date-time like its parent but shows only the time of day.
std::string TimeField::formatText(bool) const {
    const auto value = readDateTime();
    return value ? formatTime(*value) : std::string();
}

}  // namespace dataset
