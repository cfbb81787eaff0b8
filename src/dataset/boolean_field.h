// A logical field: true, false, or no value.
#pragma once

#include "dataset/field.h"

namespace dataset {

class BooleanField : public Field {
public:
    explicit BooleanField(std::string fieldName = {});
    std::size_t dataSize() const override { return sizeof(std::int16_t); }

    std::string asString() const override;
    bool asBoolean() const override;
    void setAsBoolean(bool value) override;
    std::int32_t asInteger() const override { return asBoolean() ? 1 : 0; }
    void setAsInteger(std::int32_t value) override { setAsBoolean(value != 0); }
    std::int64_t asLargeInt() const override { return asInteger(); }
    void setAsLargeInt(std::int64_t value) override { setAsBoolean(value != 0); }
    Variant asVariant() const override;

protected:
    std::string formatText(bool display) const override;
    // "True", "T", "Yes", "Y", "1" and "False", "F", "No", "N", "0", in any case; blank clears.
    void parseText(std::string_view utf8) override;
};

}  // namespace dataset
