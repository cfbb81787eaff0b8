// Number fields: the whole-number kinds (smallint, integer, word, auto-increment, large
// integer), floating and currency values, and BCD amounts kept as integers times 10 000.
#pragma once

#include <cstdint>
#include <optional>

#include "dataset/field.h"

namespace dataset {

// The whole-number kinds differ only in the width of their value and its range.
class IntegralField : public Field {
public:
    // The whole-number readers and writers below are declared here; only the Boolean, integer and
    // range forwarding is written inline in this class.
    std::string asString() const override;
    std::int32_t asInteger() const override;
    // Each 32-bit write goes through setAsLargeInt, so the 64-bit setter is the one write path
    // that every whole-number kind shares.
    void setAsInteger(std::int32_t value) override { setAsLargeInt(value); }
    std::int64_t asLargeInt() const override;
    void setAsLargeInt(std::int64_t value) override;
    double asFloat() const override;
    void setAsFloat(double value) override;
    // Any non-zero value reads as true. For example, -1 and 2 both give true, and only 0 gives
    // false.
    bool asBoolean() const override { return asLargeInt() != 0; }
    // A Boolean is stored as the number 1 or 0, through the same 64-bit write path as any other
    // integer.
    void setAsBoolean(bool value) override { setAsLargeInt(value ? 1 : 0); }
    Variant asVariant() const override;
    std::int64_t minValue() const { return m_min; }
    // The bounds are the ones the subclass passed to the protected constructor. A smallint and a
    // word have the same byte width but differ here.
    std::int64_t maxValue() const { return m_max; }

protected:
    // Only subclasses build this class. Each one passes its type tag and the bounds of its own
    // width, which minValue and maxValue then return.
    IntegralField(FieldType dataType, std::string fieldName, std::int64_t min, std::int64_t max);
    std::optional<std::int64_t> read() const;
    // readStored and writeStored are the width-specific hooks. They exchange 64-bit values, so
    // each subclass widens or narrows between its stored width and int64.
    virtual std::optional<std::int64_t> readStored() const = 0;
    virtual void writeStored(std::int64_t value) = 0;
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;

private:
    std::int64_t m_min;
    std::int64_t m_max;
};

class SmallintField : public IntegralField {
public:
    explicit SmallintField(std::string fieldName = {});
    // The byte width this field takes in the record image is 2 for a smallint.
    std::size_t dataSize() const override { return sizeof(std::int16_t); }

protected:
    std::optional<std::int64_t> readStored() const override;
    void writeStored(std::int64_t value) override;
};

class WordField : public IntegralField {
public:
    explicit WordField(std::string fieldName = {});
    // A word also takes 2 bytes, but it is unsigned, so its range differs from a smallint's.
    std::size_t dataSize() const override { return sizeof(std::uint16_t); }

protected:
    std::optional<std::int64_t> readStored() const override;
    void writeStored(std::int64_t value) override;
};

class IntegerField : public IntegralField {
public:
    // The type parameter lets AutoIncField keep the 4-byte integer storage under its own type tag.
    explicit IntegerField(std::string fieldName = {}, FieldType dataType = ftInteger);
    std::size_t dataSize() const override { return sizeof(std::int32_t); }

protected:
    std::optional<std::int64_t> readStored() const override;
    void writeStored(std::int64_t value) override;
};

class AutoIncField : public IntegerField {
public:
    // Only the type tag differs from IntegerField. Reading, writing and width are inherited
    // unchanged.
    explicit AutoIncField(std::string fieldName = {}) : IntegerField(std::move(fieldName), ftAutoInc) {}
};

class LargeintField : public IntegralField {
public:
    explicit LargeintField(std::string fieldName = {});
    // This is the one 8-byte whole-number kind.
    std::size_t dataSize() const override { return sizeof(std::int64_t); }

protected:
    std::optional<std::int64_t> readStored() const override;
    void writeStored(std::int64_t value) override;
};

class FloatField : public Field {
public:
    explicit FloatField(std::string fieldName = {}, FieldType dataType = ftFloat);
    std::size_t dataSize() const override { return sizeof(double); }
    // Significant digits the definition gives the value (0: not stated).
    int precision() const { return m_precision; }
    void setPrecision(int digits) { m_precision = digits; }

    std::string asString() const override;
    std::int32_t asInteger() const override;
    // Every int32 converts to double exactly, so this forward loses nothing.
    void setAsInteger(std::int32_t value) override { setAsFloat(value); }
    std::int64_t asLargeInt() const override;
    // An int64 above 2^53 in magnitude may not survive the conversion. For example, 2^53 + 1
    // becomes 2^53.
    void setAsLargeInt(std::int64_t value) override { setAsFloat(static_cast<double>(value)); }
    double asFloat() const override;
    void setAsFloat(double value) override;
    Variant asVariant() const override;

protected:
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;

private:
    // The default 0 means the definition states no digit count.
    int m_precision = 0;
};

class CurrencyField : public FloatField {
public:
    // A currency value uses the same double storage as FloatField; only the type tag is different.
    explicit CurrencyField(std::string fieldName = {}) : FloatField(std::move(fieldName), ftCurrency) {}
};

// A fixed-point amount held as a 64-bit integer scaled by 10 000.
class BCDField : public Field {
public:
    // kScale is the number of decimal places. The stored integer is the amount times 10^4, so 12.5
    // is held as 125000.
    static constexpr int kScale = 4;
    // Whatever size is given, dataSize stays 8 bytes.
    explicit BCDField(std::string fieldName = {}, int size = 8);
    std::size_t dataSize() const override { return sizeof(std::int64_t); }

    // This returns the raw integer with the 10^4 scale still applied, not the amount.
    std::optional<std::int64_t> scaledValue() const;
    void setScaledValue(std::int64_t value);
    std::string asString() const override;
    std::int32_t asInteger() const override;
    // An int32 reaches the 64-bit setter unchanged.
    void setAsInteger(std::int32_t value) override { setAsLargeInt(value); }
    std::int64_t asLargeInt() const override;
    void setAsLargeInt(std::int64_t value) override;
    double asFloat() const override;
    void setAsFloat(double value) override;
    Variant asVariant() const override;

protected:
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

}  // namespace dataset
