// Taking and reading row snapshots.
#include "editor/list/record_snapshot.h"

#include "codecs/integer_text.h"
#include "dataset/data_set.h"
#include "dataset/field_defs.h"

namespace editor {

// Room is kept for one line beyond the fields, so a single addLine after take does not reallocate;
// clearing first means a snapshot never mixes two rows.
void RecordSnapshot::take(const dataset::DataSet& table) {
    m_lines.clear();
    m_lines.reserve(static_cast<std::size_t>(table.fieldCount()) + 1);
    for (int i = 0; i < table.fieldCount(); ++i) {
        const dataset::Field& field = table.field(i);
        addLine(field.fieldName(), field.asString());
    }
}

// A name must hold no '=': value splits each line at its first '=', so a value may contain '=' but
// a name containing one would not be found again.
void RecordSnapshot::addLine(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(1, '=').append(value);
    m_lines.push_back(std::move(line));
}

// A linear scan in which the earliest matching line answers, so a name added twice reads as its
// first value.
std::optional<std::string_view> RecordSnapshot::value(std::string_view name) const {
    for (const std::string& line : m_lines) {
        const std::string_view text = line;
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && dataset::sameName(text.substr(0, equals), name))
            return text.substr(equals + 1);
    }
    return std::nullopt;
}

// A missing line and unreadable text both give 0, the same as a stored 0.
std::int64_t RecordSnapshot::int64(std::string_view name) const {
    const auto text = value(name);
    if (!text) return 0;
    return codecs::parseInt64(*text).value_or(0);
}

std::int32_t RecordSnapshot::int32(std::string_view name) const {
    const auto text = value(name);
    if (!text) return 0;
    return codecs::parseInt32(*text).value_or(0);
}

}  // namespace editor
