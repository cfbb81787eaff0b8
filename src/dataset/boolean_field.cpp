// Logical fields and their text.
#include "dataset/boolean_field.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "dataset/value_text.h"

namespace dataset {

// Passes size 0; the stored value takes dataSize(), two bytes.
BooleanField::BooleanField(std::string fieldName) : Field(ftBoolean, std::move(fieldName), 0) {}

bool BooleanField::asBoolean() const {
    std::int16_t value = 0;
    // A null field (getData fails) reads as false, the same as a stored 0.
    return getData(&value) && value != 0;
}

void BooleanField::setAsBoolean(bool value) {
    // Stored as a 16-bit 1 or 0; on reading, any nonzero value counts as true.
    const std::int16_t stored = value ? 1 : 0;
    setData(&stored);
}

std::string BooleanField::asString() const {
    std::int16_t value = 0;
    // Null gives an empty string, while asBoolean gives false and asVariant an empty Variant.
    if (!getData(&value)) return {};
    return value != 0 ? "True" : "False";
}

Variant BooleanField::asVariant() const {
    std::int16_t value = 0;
    if (!getData(&value)) return {};
    return value != 0;
}

std::string BooleanField::formatText(bool) const { return asString(); }

void BooleanField::parseText(std::string_view utf8) {
    // The text is passed through normalizeNumberText before matching; an empty result makes the
    // field null.
    std::string text = normalizeNumberText(utf8);
    if (text.empty()) {
        clear();
        return;
    }
    // Upper-cased so that matching ignores case: "yes" becomes "YES" and is found in kTrue.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    static constexpr std::array<std::string_view, 5> kTrue = {"TRUE", "T", "YES", "Y", "1"};
    static constexpr std::array<std::string_view, 5> kFalse = {"FALSE", "F", "NO", "N", "0"};
    // Text in neither list goes to invalidValue with the original text, not the upper-cased copy.
    if (std::find(kTrue.begin(), kTrue.end(), text) != kTrue.end()) setAsBoolean(true);
    else if (std::find(kFalse.begin(), kFalse.end(), text) != kFalse.end()) setAsBoolean(false);
    else invalidValue(utf8);
}

}  // namespace dataset
