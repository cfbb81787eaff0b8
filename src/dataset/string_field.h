// A text field: its value is the stored bytes (asString), its text those bytes shown in the
// ANSI code page unless a text hook says otherwise.
#pragma once

#include "dataset/field.h"

namespace dataset {

class StringField : public Field {
public:
    explicit StringField(std::string fieldName = {}, int size = 20, FieldType dataType = ftString);

    std::size_t dataSize() const override { return static_cast<std::size_t>(size()) + 1; }

    // The bytes as stored (after the dataset's translation); empty for no value.
    std::string asString() const override;
    // Cut to Size bytes, translated towards storage, then written.
    void setAsString(std::string_view value) override;
    std::int32_t asInteger() const override;
    void setAsInteger(std::int32_t value) override;
    std::int64_t asLargeInt() const override;
    void setAsLargeInt(std::int64_t value) override;
    double asFloat() const override;
    void setAsFloat(double value) override;
    bool asBoolean() const override;
    void setAsBoolean(bool value) override;
    DateTime asDateTime() const override;
    void setAsDateTime(DateTime value) override;
    Variant asVariant() const override;

protected:
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

}  // namespace dataset
