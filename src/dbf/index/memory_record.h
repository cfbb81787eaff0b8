// A record held in memory: a list of typed fields with their values, a record number and a
// deletion mark. It serves where expressions run on values that are not a table's record
// image: a key typed by the user, tests, and the fuzz target.
#pragma once

#include "dbf/index/record_context.h"

#include <string>
#include <vector>

namespace dbf::index {

class MemoryRecord final : public FieldSchema, public RecordContext {
public:
    // Adds a field holding its blank value; returns its handle. Character values are kept
    // blank-padded (or cut) to width, as a table stores them.
    int addField(std::string name, ValueType type, int width = 0, int decimals = 0);
    // Raises std::invalid_argument for an unknown name or a value of another type.
    void set(std::string_view name, const Value& value);
    void setRecordNumber(std::uint32_t recordNumber) { m_recordNumber = recordNumber; }
    void setDeleted(bool deleted) { m_deleted = deleted; }
    void setToday(JulianDay today) { m_today = today; }

    std::optional<FieldRef> findField(std::string_view name) const override;

    std::string_view characterField(int handle) const override;
    double numericField(int handle) const override;
    JulianDay dateField(int handle) const override;
    bool logicalField(int handle) const override;
    std::uint32_t recordNumber() const override { return m_recordNumber; }
    bool isDeleted() const override { return m_deleted; }
    JulianDay today() const override;

private:
    struct Field {
        std::string name;
        FieldRef ref;
        Value value;
    };
    const Field& field(int handle, ValueType type) const;

    std::vector<Field> m_fields;
    std::uint32_t m_recordNumber = 1;
    bool m_deleted = false;
    JulianDay m_today = kBlankDate;  // blank: the local date
};

}  // namespace dbf::index
