// append: JSON Lines on standard input, one record each, appended to the table opened shared.
// Every line is read, checked and turned into a record image before the first record is
// written, so a bad line (unknown field, wrong kind of value) leaves the table untouched. An
// append refused with "Record locked." (another program is appending) is tried again for a
// bounded time.
#include "column_codecs.h"
#include "commands.h"
#include "json_values.h"
#include "opened_table.h"
#include "tool_error.h"

#include "dbf/code_page_conversion.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"
#include "dbf/field_value.h"

#include <chrono>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace dbftool {

namespace {

// How long one record may keep meeting "Record locked." before the append gives up. The
// engine's own wait for the append slot is about ten seconds; this covers a few of those.
constexpr std::chrono::seconds kRetryLimit{30};
constexpr int kMaxRetryPauseMs = 8;

struct PendingMemo {
    int column;
    std::string bytes;
};

struct PreparedRecord {
    std::vector<char> image;
    std::vector<PendingMemo> memos;
};

std::string readStandardInput()
{
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) throw ToolError("cannot read standard input");
    return text;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

PreparedRecord prepareRecord(dbf::DbfFile& file, std::string_view line, const ColumnCodecs& codecs)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
        throw ToolError(std::string("not JSON: ") + e.what());
    }
    if (!object.is_object()) throw ToolError("not a JSON object");

    PreparedRecord prepared;
    prepared.image.resize(static_cast<std::size_t>(file.recordSize()));
    file.initRecord(prepared.image.data());
    const dbf::DbfFieldDef* nullFlags = file.nullField();
    // A field left out is empty. The blank record is not that for every type (a FoxPro "T" or
    // "B" field stays blank, which reads as a value), so each one is emptied as a value would
    // be written; only defaults the table declares, and counters the engine assigns, stay.
    for (int i = 0; i < file.fieldDefs().count(); ++i) {
        const dbf::DbfFieldDef& def = file.fieldDefs()[i];
        if (&def != nullFlags && !def.hasDefault() && def.nativeFieldType() != '+')
            dbf::writeFieldValue(file, i, {}, prepared.image.data());
    }
    // The null flags go first: every other field's value then sets or clears its own bit.
    if (nullFlags != nullptr) {
        for (const auto& [name, value] : object.items()) {
            if (file.getFieldInfo(dbf::utf8ToAnsi(name)) == nullFlags) {
                std::optional<std::string> unused;
                storeFieldValue(file, nullFlags->index(), value, codecs.forColumn(nullFlags->index()),
                                prepared.image.data(), unused);
            }
        }
    }
    for (const auto& [name, value] : object.items()) {
        const dbf::DbfFieldDef* def = file.getFieldInfo(dbf::utf8ToAnsi(name));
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
        storeFieldValue(file, def->index(), value, codecs.forColumn(def->index()), prepared.image.data(), memo);
        if (memo) {
            if (file.memoFile() == nullptr || file.memoFile()->isNull())
                throw ToolError("field \"" + name + "\": the table has no memo file to hold it");
            prepared.memos.push_back({def->index(), std::move(*memo)});
        }
    }
    return prepared;
}

bool isRecordLocked(const dbf::DbfError& error)
{
    return error.what() == std::string_view(dbf::messages::kRecordLocked);
}

void appendRecord(dbf::DbfFile& file, PreparedRecord& record, std::mt19937& random)
{
    for (PendingMemo& memo : record.memos) {
        int block = 0;
        file.memoFile()->writeMemo(block, 0, memo.bytes);
        dbf::writeFieldValue(file, memo.column, static_cast<std::int64_t>(block), record.image.data());
    }
    const auto giveUp = std::chrono::steady_clock::now() + kRetryLimit;
    std::uniform_int_distribution<int> pause(1, kMaxRetryPauseMs);
    while (true) {
        try {
            file.insert(record.image.data());
            return;
        } catch (const dbf::DbfWriteError&) {
            throw;
        } catch (const dbf::DbfError& e) {
            if (!isRecordLocked(e) || std::chrono::steady_clock::now() >= giveUp) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
}

}  // namespace

void runAppend(const Invocation& invocation)
{
    auto file = openTable(invocation.file, dbf::pfReadWriteOpen);
    const ColumnCodecs codecs(*file, invocation.file, codePageInUse(*file), invocation.iranSystem);

    const std::string input = readStandardInput();
    std::vector<PreparedRecord> records;
    int lineNo = 0;
    for (std::string_view line : splitLines(input)) {
        ++lineNo;
        if (isBlank(line)) continue;
        try {
            records.push_back(prepareRecord(*file, line, codecs));
        } catch (const std::exception& e) {
            throw ToolError("line " + std::to_string(lineNo) + ": " + e.what() +
                            "; nothing was appended");
        }
    }

    std::mt19937 random(std::random_device{}());
    std::size_t appended = 0;
    try {
        for (PreparedRecord& record : records) {
            appendRecord(*file, record, random);
            ++appended;
        }
    } catch (const std::exception& e) {
        throw ToolError(std::string(e.what()) + " (" + std::to_string(appended) + " of " +
                        std::to_string(records.size()) + " records appended)");
    }
    file->close();
}

}  // namespace dbftool
