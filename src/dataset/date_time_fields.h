// Date, time and date-time fields. Values are date-times: days since 30 December 1899 with
// the time of day as fraction. A date field's stored form is a day number (1 January of
// year 1 = day 1), the others hold the date-time itself.
#pragma once

#include <optional>

#include "dataset/field.h"

namespace dataset {

class DateTimeField : public Field {
public:
    explicit DateTimeField(std::string fieldName = {}, FieldType dataType = ftDateTime);
    std::size_t dataSize() const override { return sizeof(double); }

    std::string asString() const override;
    DateTime asDateTime() const override;
    void setAsDateTime(DateTime value) override;
    double asFloat() const override { return asDateTime().days; }
    void setAsFloat(double value) override { setAsDateTime({value}); }
    Variant asVariant() const override;

protected:
    virtual std::optional<double> readDateTime() const;
    virtual void writeDateTime(double value);
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

class DateField : public DateTimeField {
public:
    explicit DateField(std::string fieldName = {});
    std::size_t dataSize() const override { return sizeof(std::int32_t); }

protected:
    std::optional<double> readDateTime() const override;
    void writeDateTime(double value) override;
    std::string formatText(bool display) const override;
};

class TimeField : public DateTimeField {
public:
    explicit TimeField(std::string fieldName = {}) : DateTimeField(std::move(fieldName), ftTime) {}

protected:
    std::string formatText(bool display) const override;
};

}  // namespace dataset
