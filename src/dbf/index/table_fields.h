// The expression language bound to a table file: field names resolve to the table's field
// definitions, and evaluation reads the fields of one record image. Character fields are the
// stored bytes (text in the table's code page), numbers come from the field's own encoding,
// dates become Julian day numbers and logical fields true for T, t, Y or y. Memo and other blob
// fields, and the null-flags field, are not visible to expressions.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/index/expression.h"
#include "dbf/index/record_context.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dbf::index {

class TableSchema final : public FieldSchema {
public:
    explicit TableSchema(const DbfFile& table) : m_table(table) {}
    std::optional<FieldRef> findField(std::string_view name) const override;

private:
    const DbfFile& m_table;
};

// One record of a table as an expression sees it. The image must stay valid while the
// context is used.
class TableRecord final : public RecordContext {
public:
    TableRecord(const DbfFile& table, const char* record, std::uint32_t recNo)
        : m_table(table), m_record(record), m_recNo(recNo)
    {
    }

    std::string_view characterField(int handle) const override;
    double numericField(int handle) const override;
    JulianDay dateField(int handle) const override;
    bool logicalField(int handle) const override;
    std::uint32_t recordNumber() const override { return m_recNo; }
    bool isDeleted() const override { return m_record[0] == '*'; }

private:
    const DbfFieldDef& field(int handle) const;

    const DbfFile& m_table;
    const char* m_record;
    std::uint32_t m_recNo;
};

// How the language sees a field of the table; nothing for fields it cannot read.
std::optional<FieldRef> tableFieldRef(const DbfFieldDef& def);

// Parses text (bytes in the table's code page) against the table's fields.
Expression parseTableExpression(const DbfFile& table, std::string_view text, const ExpressionOptions& options = {});

}  // namespace dbf::index
