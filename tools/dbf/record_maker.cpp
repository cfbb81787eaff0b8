// Record images from JSON lines: the blank record and the field each key names are worked out
// once for all lines.
#include "record_maker.h"

#include "json_values.h"
#include "tool_error.h"

#include "dbf/code_page_conversion.h"
#include "dbf/field_value.h"

#include <optional>

namespace dbftool {

RecordMaker::RecordMaker(dbf::DbfFile& file, const ColumnCodecs& codecs)
    : m_file(file), m_codecs(codecs), m_namedOnLine(static_cast<std::size_t>(file.fieldDefs().count()), 0)
{
    m_blank.resize(static_cast<std::size_t>(file.recordSize()));
    file.initRecord(m_blank.data());
    // A field left out is empty. The blank record is not that for every type (a FoxPro "T"
    // or "B" field stays blank, which reads as a value), so each one is emptied as a value
    // would be written; only defaults the table declares, and counters the engine assigns,
    // stay.
    for (int i = 0; i < file.fieldDefs().count(); ++i) {
        const dbf::DbfFieldDef& def = file.fieldDefs()[i];
        if (&def != file.nullField() && !def.hasDefault() && def.nativeFieldType() != '+')
            dbf::writeFieldValue(file, i, {}, m_blank.data());
    }
}

const dbf::DbfFieldDef* RecordMaker::fieldNamed(std::string_view key)
{
    std::string name(key);
    auto found = m_fields.find(name);
    if (found == m_fields.end()) found = m_fields.emplace(name, m_file.getFieldInfo(dbf::utf8ToAnsi(name))).first;
    return found->second;
}

int RecordMaker::columnNamedAt(std::string_view key, std::size_t position)
{
    if (position < m_keysInOrder.size() && m_keysInOrder[position].key == key) return m_keysInOrder[position].column;
    const dbf::DbfFieldDef* def = fieldNamed(key);
    if (position >= m_keysInOrder.size()) m_keysInOrder.resize(position + 1);
    m_keysInOrder[position] = {std::string(key), def != nullptr ? def->index() : -1};
    return m_keysInOrder[position].column;
}

void RecordMaker::make(std::string_view line, PreparedRecord& prepared)
{
    if (!makeDirectly(line, prepared)) makeByGeneralParser(line, prepared);
}

bool RecordMaker::makeDirectly(std::string_view line, PreparedRecord& prepared)
{
    if (!m_reader.read(line)) return false;
    prepared.image.assign(m_blank.begin(), m_blank.end());
    prepared.memos.clear();
    ++m_line;
    bool deletedGiven = false;
    const dbf::DbfFieldDef* nullFlags = m_file.nullField();
    const int nullFlagsColumn = nullFlags != nullptr ? nullFlags->index() : -1;
    const std::vector<FlatJsonReader::Member>& members = m_reader.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& [key, value] = members[i];
        const int column = columnNamedAt(key, i);
        if (column < 0) {
            if (key == "_recno") continue;  // where dump found the record; it gets a new one
            if (key != "_deleted" || deletedGiven || value.kind != JsonScalar::Kind::Boolean) return false;
            deletedGiven = true;
            if (value.boolean) prepared.image[0] = '*';
            continue;
        }
        // The general parser keeps the last of a key's values and goes through the keys in
        // the order of their text, the null flags first: a line where that order could matter
        // is left to it.
        std::uint64_t& namedOn = m_namedOnLine[static_cast<std::size_t>(column)];
        if (column == nullFlagsColumn || namedOn == m_line) return false;
        namedOn = m_line;
        if (!storeDirectly(column, value, prepared)) return false;
    }
    return true;
}

bool RecordMaker::storeDirectly(int column, const JsonScalar& value, PreparedRecord& prepared)
{
    std::optional<std::string> memo;
    try {
        storeFieldValue(m_file, column, value, m_codecs.forColumn(column), prepared.image.data(), memo);
    } catch (const std::exception&) {
        return false;  // the general parser's reading words the refusal
    }
    if (memo) {
        // Memos are written in the order of their keys' text: a second one is left to the
        // general way, as is a memo the table has no file for.
        if (!prepared.memos.empty() || m_file.memoFile() == nullptr || m_file.memoFile()->isNull()) return false;
        prepared.memos.push_back({column, std::move(*memo)});
    }
    return true;
}

void RecordMaker::makeByGeneralParser(std::string_view line, PreparedRecord& prepared)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
        throw ToolError(std::string("not JSON: ") + e.what());
    }
    if (!object.is_object()) throw ToolError("not a JSON object");

    prepared.image = m_blank;
    prepared.memos.clear();
    const dbf::DbfFieldDef* nullFlags = m_file.nullField();
    // The null flags go first: every other field's value then sets or clears its own bit.
    if (nullFlags != nullptr) {
        for (const auto& [name, value] : object.items()) {
            if (fieldNamed(name) == nullFlags) {
                std::optional<std::string> unused;
                storeFieldValue(m_file, nullFlags->index(), scalarOf(value), m_codecs.forColumn(nullFlags->index()),
                                prepared.image.data(), unused);
            }
        }
    }
    for (const auto& [name, value] : object.items()) {
        const dbf::DbfFieldDef* def = fieldNamed(name);
        if (def == nullptr) {
            if (name == "_recno") continue;  // where dump found the record; it gets a new one
            if (name == "_deleted") {
                if (!value.is_boolean()) throw ToolError("\"_deleted\" takes true or false");
                if (value.get<bool>()) prepared.image[0] = '*';
                continue;
            }
            throw ToolError("unknown field \"" + name + "\"");
        }
        if (def == nullFlags) continue;
        std::optional<std::string> memo;
        storeFieldValue(m_file, def->index(), scalarOf(value), m_codecs.forColumn(def->index()),
                        prepared.image.data(), memo);
        if (memo) {
            if (m_file.memoFile() == nullptr || m_file.memoFile()->isNull())
                throw ToolError("field \"" + name + "\": the table has no memo file to hold it");
            prepared.memos.push_back({def->index(), std::move(*memo)});
        }
    }
}

}  // namespace dbftool
