// dump: every record as one JSON object a line, keys in field order after "_recno" (and, with
// --all, "_deleted"). The table is opened shared, so other programs may go on using it.
#include "column_codecs.h"
#include "commands.h"
#include "json_values.h"
#include "opened_table.h"

#include "dbf/code_page_conversion.h"

#include <charconv>
#include <string>
#include <vector>

namespace dbftool {

namespace {

constexpr std::size_t kOutputChunk = 1 << 16;

}  // namespace

void runDump(const Invocation& invocation)
{
    auto file = openTable(invocation.file, dbf::pfReadOnly);
    const ColumnCodecs codecs(*file, invocation.file, codePageInUse(*file), invocation.iranSystem);
    const int fieldCount = file->fieldDefs().count();
    std::vector<std::string> keys;
    for (int i = 0; i < fieldCount; ++i) {
        std::string key = ",";
        key += jsonString(dbf::ansiToUtf8(file->fieldDefs()[i].fieldName()));
        key += ':';
        keys.push_back(std::move(key));
    }

    const int recordSize = file->recordSize();
    std::vector<char> record(static_cast<std::size_t>(recordSize));
    std::string out;
    out.reserve(kOutputChunk * 2);
    std::string text;
    {
        // One pass: the file is read in blocks of many records.
        const dbf::ReadPass pass(*file);
        // The records there are now; records appended meanwhile by another program are not
        // waited for.
        const int count = file->recordCount();
        char number[16];
        for (int recNo = 1; recNo <= count; ++recNo) {
            if (file->readRecord(recNo, record.data()) < recordSize) break;  // the file was shortened
            const bool deleted = record[0] == '*';
            if (deleted && !invocation.all) continue;
            out += "{\"_recno\":";
            out.append(number, std::to_chars(number, number + sizeof number, recNo).ptr);
            if (invocation.all) out += deleted ? ",\"_deleted\":true" : ",\"_deleted\":false";
            for (int i = 0; i < fieldCount; ++i) {
                out += keys[static_cast<std::size_t>(i)];
                appendFieldValueJson(out, *file, i, record.data(), codecs.forColumn(i), text);
            }
            out += "}\n";
            if (out.size() >= kOutputChunk) {
                writeOutput(out);
                out.clear();
            }
        }
    }
    file->close();
    writeOutput(out);
    flushOutput();
}

}  // namespace dbftool
