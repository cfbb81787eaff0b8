// Raw byte fields: a fixed number of bytes (ftBytes), or up to a size with a length (ftVarBytes).
#pragma once

#include "dataset/field.h"

namespace dataset {

class BytesField : public Field {
public:
    explicit BytesField(std::string fieldName = {}, int size = 16, FieldType dataType = ftBytes);
    std::size_t dataSize() const override { return static_cast<std::size_t>(size()); }

    std::string asString() const override;
    void setAsString(std::string_view value) override;
    Variant asVariant() const override;

protected:
    // Bytes show as hexadecimal pairs.
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

class VarBytesField : public BytesField {
public:
    explicit VarBytesField(std::string fieldName = {}, int size = 16)
        : BytesField(std::move(fieldName), size, ftVarBytes) {}
    // A 16-bit length, then the bytes.
    std::size_t dataSize() const override { return static_cast<std::size_t>(size()) + 2; }

    std::string asString() const override;
    void setAsString(std::string_view value) override;
};

}  // namespace dataset
