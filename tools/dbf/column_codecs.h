// The text codec of each column of a table for dump and append: Iran System text for the
// columns --iran-system chooses, the table's code page for the others.
#pragma once

#include "command_line.h"
#include "text_codec.h"

#include "dbf/dbf_file.h"

#include <string>
#include <vector>

namespace dbftool {

class ColumnCodecs {
public:
    // path is the table's file as given: its name tells a list file. Raises ToolError for a
    // named column the table lacks.
    ColumnCodecs(const dbf::DbfFile& file, const std::string& path, int codePageInUse, const IranSystemOption& option);

    const TextCodec& forColumn(int column) const;

private:
    TextCodec m_plain;
    TextCodec m_iranSystem;
    std::vector<bool> m_iranSystemColumns;
};

}  // namespace dbftool
