// Text fields: bytes in, bytes out, with the dataset's code-page translation when asked.
#include "dataset/string_field.h"

#include <cstring>

#include "codecs/code_page.h"
#include "dataset/data_set.h"
#include "dataset/value_text.h"

namespace dataset {

StringField::StringField(std::string fieldName, int size, FieldType dataType)
    : Field(dataType, std::move(fieldName), size) {}

std::string StringField::asString() const {
    // The buffer is size() + 1 bytes, so a value that fills the whole field still has room for its
    // terminating zero. If getData reports no data, the result is an empty string.
    std::string buffer(dataSize(), '\0');
    if (!getData(buffer.data())) return {};
    // The text is cut at the first zero byte. For example, "abc" in a size-20 field gives 3 bytes.
    buffer.resize(std::strlen(buffer.c_str()));
    // Translation from storage runs only when transliterate() is set, the text is non-empty and
    // the field belongs to a dataset.
    if (transliterate() && !buffer.empty() && dataSet() != nullptr) return translateFromStorage(buffer);
    return buffer;
}

void StringField::setAsString(std::string_view value) {
    // The value is cut to size() bytes before any translation towards storage.
    std::string bytes(value.substr(0, static_cast<std::size_t>(size())));
    if (transliterate() && !bytes.empty() && dataSet() != nullptr) bytes = translateToStorage(bytes);
    setData(bytes.c_str());
}

// The display flag is ignored. The stored bytes are decoded from textCodePage(), and parseText
// below encodes back to that same code page.
std::string StringField::formatText(bool) const { return codecs::decodeCodePage(asString(), textCodePage()); }

void StringField::parseText(std::string_view utf8) { setAsString(codecs::encodeCodePage(utf8, textCodePage())); }

std::int32_t StringField::asInteger() const {
    const auto value = asLargeInt();
    // Text outside the int32 range is reported through invalidValue. For example, "3000000000" is
    // rejected here even though asLargeInt accepts it.
    if (value < INT32_MIN || value > INT32_MAX) invalidValue(asString());
    return static_cast<std::int32_t>(value);
}

void StringField::setAsInteger(std::int32_t value) { setAsString(std::to_string(value)); }

std::int64_t StringField::asLargeInt() const {
    const std::string text = normalizeNumberText(asString());
    // Blank text, or text made only of spaces, reads as 0 rather than as an error.
    if (text.empty()) return 0;
    const auto value = parseInteger(text);
    if (!value) invalidValue(text);
    return *value;
}

void StringField::setAsLargeInt(std::int64_t value) { setAsString(std::to_string(value)); }

double StringField::asFloat() const {
    const std::string text = normalizeNumberText(asString());
    // Blank text reads as 0.0, the same way asLargeInt treats it.
    if (text.empty()) return 0;
    const auto value = parseFloat(text);
    if (!value) invalidValue(text);
    return *value;
}

void StringField::setAsFloat(double value) { setAsString(formatFloat(value)); }

bool StringField::asBoolean() const {
    const std::string text = asString();
    if (text.empty()) return false;
    const char c = text.front();
    // Only the first character counts. "Yes", "true" and "1x" are true, while "No" and "0" are
    // false.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1';
}

void StringField::setAsBoolean(bool value) { setAsString(value ? "True" : "False"); }

DateTime StringField::asDateTime() const {
    const std::string text = asString();
    // There is no blank-text shortcut here. An empty string fails parseDateTime, so it reaches
    // invalidValue.
    const auto value = parseDateTime(text);
    if (!value) invalidValue(text);
    return {*value};
}

// Passing false writes the date alone when the value has no time of day.
void StringField::setAsDateTime(DateTime value) { setAsString(formatDateTime(value.days, false)); }

Variant StringField::asVariant() const {
    if (isNull()) return {};
    return asString();
}

}  // namespace dataset
