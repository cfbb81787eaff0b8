// A snapshot of one row as NAME=value text lines: what the header and the worker row held when
// the row started changing. The bookkeeping books every later change against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {
class DataSet;
}

namespace editor {

class RecordSnapshot {
public:
    // One line per field of the dataset's current row, in field order: the field's stored value
    // as text (decimal digits, the stored characters, empty for no value). Replaces what was held.
    void take(const dataset::DataSet& table);
    void addLine(std::string_view name, std::string_view value);
    void clear() { m_lines.clear(); }
    bool empty() const { return m_lines.empty(); }
    const std::vector<std::string>& lines() const { return m_lines; }

    // The value of the first line with that name (letter case ignored), or nothing.
    std::optional<std::string_view> value(std::string_view name) const;
    // The value read as a decimal integer; a missing line, an empty value or text that does not
    // read as an integer of that width gives 0.
    std::int64_t int64(std::string_view name) const;
    std::int32_t int32(std::string_view name) const;

private:
    std::vector<std::string> m_lines;
};

}  // namespace editor
