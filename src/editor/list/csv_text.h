// Comma-separated text as spreadsheet programs write and read it: a field in double quotes when
// it holds a separator, a quote or a line break (a quote inside doubled), lines ended by CR LF.
// UTF-8 throughout; the byte-order mark that tells a spreadsheet program so is written first and
// skipped when read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line of fields, separated by commas and ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields);

// Every record of the text, each a list of fields. The separator is the comma, or the tab when
// the first line has more tabs than commas (text copied from a spreadsheet); a byte-order mark
// at the start is skipped, a line ending in CR LF, LF or CR, and an empty last line dropped.
std::vector<std::vector<std::string>> parseCsv(std::string_view text);

}  // namespace editor
