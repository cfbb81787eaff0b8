// The engine-level reader of a list table.
#include "editor/list/list_table_reader.h"

#include <charconv>
#include <cmath>

#include "dataset/field_defs.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_messages.h"

namespace editor {

namespace {

bool isPadding(char c) { return c == ' ' || c == '\0'; }

std::string_view withoutPadding(std::string_view bytes) {
    while (!bytes.empty() && isPadding(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && isPadding(bytes.back())) bytes.remove_suffix(1);
    return bytes;
}

NumberCell numberFromText(std::string_view text) {
    if (text.empty()) return {};
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return {NumberCell::Kind::NotANumber, 0};
    return {NumberCell::Kind::Number, value};
}

}  // namespace

ListTableReader::ListTableReader(const std::string& path) : m_file(std::make_unique<dbf::DbfFile>()) {
    m_file->setFileName(path);
    m_file->setMode(dbf::pfReadOnly);
    m_file->open();
    if (m_file->forceClose()) {
        m_file->close();
        throw dbf::DbfError(std::string(dbf::messages::kInvalidDbfFile));
    }
    // Nothing is written through this file object, so it may read ahead even while shared.
    m_file->setBufferAhead(true);
    m_recordCount = m_file->recordCount();
    m_record.assign(static_cast<std::size_t>(m_file->recordSize()), ' ');
}

ListTableReader::~ListTableReader() {
    try {
        m_file->close();
    } catch (...) {
        // A read-only file has nothing to lose on closing.
    }
}

int ListTableReader::column(std::string_view name) const {
    const dbf::DbfFieldDefs& defs = m_file->fieldDefs();
    for (int i = 0; i < defs.count(); ++i) {
        if (dataset::sameName(defs[i].fieldName(), name)) return i;
    }
    return -1;
}

bool ListTableReader::isTextColumn(int column) const {
    if (column < 0) return false;
    const dbf::FieldType type = m_file->fieldDefs()[column].fieldType();
    return type == dbf::ftString || type == dbf::ftFixedChar;
}

bool ListTableReader::read(int recNo) {
    if (recNo < 1 || recNo > m_recordCount) return false;
    if (m_file->readRecord(recNo, m_record.data()) != static_cast<int>(m_record.size())) return false;
    return m_record[0] != '*';
}

std::string_view ListTableReader::text(int column) const {
    if (column < 0) return {};
    const dbf::DbfFieldDef& def = m_file->fieldDefs()[column];
    return withoutPadding(std::string_view(m_record.data() + def.offset(), static_cast<std::size_t>(def.size())));
}

NumberCell ListTableReader::number(int column) const {
    if (column < 0) return {};
    if (isTextColumn(column)) return numberFromText(text(column));
    const dbf::DbfFieldDef& def = m_file->fieldDefs()[column];
    switch (def.fieldType()) {
        case dbf::ftSmallint: {
            std::int16_t value = 0;
            if (!m_file->getFieldData(column, dbf::ftSmallint, m_record.data(), &value, false)) return {};
            return {NumberCell::Kind::Number, value};
        }
        case dbf::ftInteger:
        case dbf::ftAutoInc: {
            std::int32_t value = 0;
            if (!m_file->getFieldData(column, dbf::ftInteger, m_record.data(), &value, false)) return {};
            return {NumberCell::Kind::Number, value};
        }
        case dbf::ftLargeint: {
            std::int64_t value = 0;
            if (!m_file->getFieldData(column, dbf::ftLargeint, m_record.data(), &value, false)) return {};
            return {NumberCell::Kind::Number, value};
        }
        case dbf::ftFloat: {
            double value = 0;
            if (!m_file->getFieldData(column, dbf::ftFloat, m_record.data(), &value, false)) return {};
            // Amounts are whole rials; a fraction or a value beyond 64 bits is no amount.
            if (value != std::trunc(value) || std::fabs(value) >= 9.2e18) return {NumberCell::Kind::NotANumber, 0};
            return {NumberCell::Kind::Number, static_cast<std::int64_t>(value)};
        }
        default: return {NumberCell::Kind::NotANumber, 0};
    }
}

}  // namespace editor
