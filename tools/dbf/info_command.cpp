// info: the header and the field definitions of a table as one JSON object.
#include "commands.h"
#include "opened_table.h"

#include "dbf/code_page_conversion.h"

#include <nlohmann/json.hpp>

namespace dbftool {

void runInfo(const Invocation& invocation)
{
    auto file = openTable(invocation.file, dbf::pfReadOnly);
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (int i = 0; i < file->fieldDefs().count(); ++i) {
        const dbf::DbfFieldDef& def = file->fieldDefs()[i];
        // A type byte above 0x7F (0x91) is shown as the character of that code point.
        const auto type = static_cast<unsigned char>(def.nativeFieldType());
        std::string typeText;
        if (type < 0x80) {
            typeText.push_back(static_cast<char>(type));
        } else {
            typeText.push_back(static_cast<char>(0xC0 | (type >> 6)));
            typeText.push_back(static_cast<char>(0x80 | (type & 0x3F)));
        }
        fields.push_back({{"name", dbf::ansiToUtf8(def.fieldName())},
                          {"type", typeText},
                          {"size", def.size()},
                          {"decimals", def.precision()}});
    }
    nlohmann::ordered_json info;
    // The byte as the file has it: opening may adjust the copy in memory (the memo bit).
    unsigned char version = 0;
    file->stream()->readAt(&version, 1, dbf::DbfFile::kVersionOffset);
    info["version"] = version;
    info["level"] = dbf::tableLevel(file->dbfVersion());
    info["records"] = file->recordCount();
    info["header_size"] = file->headerSize();
    info["record_size"] = file->recordSize();
    info["language_id"] = file->languageId();
    info["code_page"] = codePageInUse(*file);
    info["fields"] = std::move(fields);
    file->close();
    writeOutput(info.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    flushOutput();
}

}  // namespace dbftool
