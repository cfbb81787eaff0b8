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

// NUL counts as padding as well as blank, since some files fill unused text with zero bytes.
bool isPadding(char c) { return c == ' ' || c == '\0'; }

std::string_view withoutPadding(std::string_view bytes) {
    while (!bytes.empty() && isPadding(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && isPadding(bytes.back())) bytes.remove_suffix(1);
    return bytes;
}

NumberCell numberFromText(std::string_view text) {
    // An empty cell is Kind::Empty, which is different from text that fails to parse.
    if (text.empty()) return {};
    std::string_view digits = text;
    // from_chars rejects a leading '+', so it is stripped here; a leading '-' is left for
    // from_chars to take. A lone "+" leaves nothing and is NotANumber.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Out-of-range values (error set) and trailing non-digits are NotANumber. Example: "12a" stops
    // at 'a', so end falls short of the text's end.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return {NumberCell::Kind::NotANumber, 0};
    return {NumberCell::Kind::Number, value};
}

}  // namespace

ListTableReader::ListTableReader(const std::string& path) : m_file(std::make_unique<dbf::DbfFile>()) {
    m_file->setFileName(path);
    m_file->setMode(dbf::pfReadOnly);
    m_file->open();
    // When the engine reports forceClose after open, the file is closed and the invalid-file error
    // is raised, so no reader exists for it.
    if (m_file->forceClose()) {
        m_file->close();
        throw dbf::DbfError(std::string(dbf::messages::kInvalidDbfFile));
    }
    // Nothing is written through this file object, so it may read ahead even while shared.
    m_file->setBufferAhead(true);
    // The record count is taken once at open; records appended afterwards are not read.
    m_recordCount = m_file->recordCount();
    // One record buffer is reused for every read; text views returned by text() point into it and
    // change on the next read.
    m_record.assign(static_cast<std::size_t>(m_file->recordSize()), ' ');
    const dbf::DbfFieldDefs& defs = m_file->fieldDefs();
    for (int i = 0; i < defs.count(); ++i) {
        const dbf::DbfFieldDef& def = defs[i];
        // Text columns are string or fixed-char fields; N and F columns are written as digits and
        // get the fast parse in readNumber.
        const bool text = def.fieldType() == dbf::ftString || def.fieldType() == dbf::ftFixedChar;
        const bool digits = def.nativeFieldType() == 'N' || def.nativeFieldType() == 'F';
        m_columns.push_back({def.offset(), def.size(), text, digits});
    }
    m_numbers.resize(m_columns.size());
    // Generations start at 0, matching m_reads before any read, so number() before the first read
    // returns a default empty cell.
    m_numbersOf.assign(m_columns.size(), 0);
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
        // A linear scan over the field definitions; the first match by sameName wins.
        if (dataset::sameName(defs[i].fieldName(), name)) return i;
    }
    return -1;
}

bool ListTableReader::isTextColumn(int column) const { return column >= 0 && m_columns[static_cast<std::size_t>(column)].text; }

bool ListTableReader::read(int recNo) {
    // The generation moves on for every call, even one that fails, so cached numbers of the
    // previous record are never served again.
    ++m_reads;
    if (recNo < 1 || recNo > m_recordCount) return false;
    if (m_file->readRecord(recNo, m_record.data()) != static_cast<int>(m_record.size())) return false;
    // A first byte of '*' is the dBase deleted mark; the record is still loaded into the buffer.
    return m_record[0] != '*';
}

std::string_view ListTableReader::text(int column) const {
    if (column < 0) return {};
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    return withoutPadding(std::string_view(m_record.data() + c.offset, static_cast<std::size_t>(c.size)));
}

NumberCell ListTableReader::number(int column) const {
    if (column < 0) return {};
    const auto index = static_cast<std::size_t>(column);
    // A column is parsed once per read; repeated calls for the same record reuse the cached cell.
    if (m_numbersOf[index] != m_reads) {
        m_numbers[index] = readNumber(column);
        m_numbersOf[index] = m_reads;
    }
    return m_numbers[index];
}

NumberCell ListTableReader::readNumber(int column) const {
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    if (c.text) return numberFromText(text(column));
    if (c.numberText) {
        // The usual case is read here: blanks, an optional minus, up to eighteen digits, blanks.
        // Anything else (a fraction, an exponent) is left to the engine, which reads numbers as
        // the dataset shows them.
        const char* p = m_record.data() + c.offset;
        const char* const end = p + c.size;
        while (p < end && *p == ' ') ++p;
        if (p == end) return {};
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        std::int64_t magnitude = 0;
        // Eighteen digits keep the magnitude below 10^18, well inside int64; a nineteenth digit
        // stops the loop and the value goes to the engine.
        constexpr std::ptrdiff_t kMostDigits = 18;
        while (p < end && *p >= '0' && *p <= '9' && p - digits < kMostDigits) magnitude = magnitude * 10 + (*p++ - '0');
        const bool someDigits = p > digits;
        while (p < end && (*p == ' ' || *p == '\0')) ++p;
        // Only blanks or NULs may follow the digits; a lone "-", a '.', or an exponent falls
        // through to the engine.
        if (p == end && someDigits) return {NumberCell::Kind::Number, negative ? -magnitude : magnitude};
        std::int64_t value = 0;
        // When the engine cannot read the value, the cell is empty rather than NotANumber.
        if (!m_file->getFieldData(column, dbf::ftLargeint, m_record.data(), &value, false)) return {};
        return {NumberCell::Kind::Number, value};
    }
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
        // Other types (dates, logicals, memos) never read as whole numbers.
        default: return {NumberCell::Kind::NotANumber, 0};
    }
}

}  // namespace editor
