// JSON lines made record images of one table, for append: each line read directly where it is a
// flat object of scalars, and by the general JSON parser where it is not, or where the direct
// way meets something it would refuse, so that every refusal is worded as the parser words it.
#pragma once

#include "column_codecs.h"
#include "json_line.h"

#include "dbf/dbf_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dbftool {

struct PendingMemo {
    int column;
    std::string bytes;
};

// A record ready to append, with the bytes of its memo fields still to be written.
struct PreparedRecord {
    std::vector<char> image;
    std::vector<PendingMemo> memos;
};

class RecordMaker {
public:
    RecordMaker(dbf::DbfFile& file, const ColumnCodecs& codecs);

    // Raises ToolError for a line the table cannot take as given.
    void make(std::string_view line, PreparedRecord& prepared);

    // The two ways make() takes. makeDirectly gives false (and a record of no meaning) where it
    // leaves the line to the general parser; makeByGeneralParser raises ToolError for a line it
    // refuses.
    bool makeDirectly(std::string_view line, PreparedRecord& prepared);
    void makeByGeneralParser(std::string_view line, PreparedRecord& prepared);

private:
    // The field a key names, or nullptr.
    const dbf::DbfFieldDef* fieldNamed(std::string_view key);
    // The column a key names (-1 for none), looked up first where a line written in field
    // order has it.
    int columnNamedAt(std::string_view key, std::size_t position);
    bool storeDirectly(int column, const JsonScalar& value, PreparedRecord& prepared);

    struct KeyAt {
        std::string key;
        int column;
    };

    dbf::DbfFile& m_file;
    const ColumnCodecs& m_codecs;
    std::vector<char> m_blank;
    std::unordered_map<std::string, const dbf::DbfFieldDef*> m_fields;
    std::vector<KeyAt> m_keysInOrder;
    FlatJsonReader m_reader;
    // Which line last named each field, to find a field named twice in one line.
    std::vector<std::uint64_t> m_namedOnLine;
    std::uint64_t m_line = 0;
};

}  // namespace dbftool
