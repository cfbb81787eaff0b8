// Fuzz target: arbitrary bytes opened as a table (in memory), as the table target opens them;
// records appended (a blank one and one with every field written), some marked deleted by the
// input's own bytes, then packed. A pack keeps exactly the records not marked, each field's
// bytes as they were, or refuses and leaves every record as it was. Refusals are fine; crashes,
// reads or writes past a buffer and a pack that changes what it keeps are not.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/field_value.h"
#include "dbf/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxRecords = 64;

struct Snapshot {
    std::vector<std::string> records;  // whole images, in record order
};

Snapshot records(dbf::DbfFile& table)
{
    Snapshot snapshot;
    std::string image(static_cast<std::size_t>(std::max(table.recordSize(), 1)), '\0');
    for (int recNo = 1; recNo <= table.recordCount(); ++recNo) {
        if (table.readRecord(recNo, image.data()) != table.recordSize()) break;
        snapshot.records.push_back(image);
    }
    return snapshot;
}

// The bytes a pack must keep of a record: every field but those holding memo block numbers,
// which the pack renumbers.
std::string keptBytes(const dbf::DbfFile& table, const std::string& image)
{
    std::string kept(1, image[0]);
    for (int i = 0; i < table.fieldDefs().count(); ++i) {
        const dbf::DbfFieldDef& def = table.fieldDefs()[i];
        if (def.storesInMemoFile()) continue;
        kept.append(image, static_cast<std::size_t>(def.offset()), static_cast<std::size_t>(def.size()));
    }
    return kept;
}

void appendRecords(dbf::DbfFile& table)
{
    std::vector<char> image(static_cast<std::size_t>(table.recordSize()) + 1);
    table.initRecord(image.data());
    table.insert(image.data());
    const std::int64_t wide = 42;
    for (int column = 0; column < table.fieldDefs().count(); ++column) {
        std::vector<char> source(static_cast<std::size_t>(std::max(table.fieldDefs()[column].size(), 8)) + 1, '5');
        source.back() = '\0';
        if (table.fieldDefs()[column].fieldType() != dbf::ftString) std::memcpy(source.data(), &wide, sizeof wide);
        table.setFieldData(column, table.fieldDefs()[column].fieldType(), source.data(), image.data(), false);
    }
    table.insert(image.data());
}

void check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dbf::MemoryStream stream;
    stream.writeAt(data, size, 0);
    dbf::DbfFile table;
    table.setStream(&stream);
    table.setMode(dbf::pfMemoryOpen);
    try {
        table.open();
        if (table.forceClose() || table.recordCount() > kMaxRecords) {
            table.close();
            return 0;
        }
        try {
            appendRecords(table);
        } catch (const dbf::DbfError&) {
            // A value the table cannot hold, or a table that takes no more: packed as it is.
        }
        // Which records are marked comes from the input too.
        std::string image(static_cast<std::size_t>(table.recordSize()), '\0');
        for (int recNo = 1; recNo <= table.recordCount(); ++recNo) {
            if (table.readRecord(recNo, image.data()) != table.recordSize()) break;
            image[0] = size > 0 && (data[static_cast<std::size_t>(recNo) % size] & 1) != 0 ? '*' : ' ';
            table.writeRecord(recNo, image.data());
        }
        const Snapshot before = records(table);
        std::vector<std::string> expected;
        for (const std::string& record : before.records)
            if (record[0] != '*') expected.push_back(keptBytes(table, record));
        bool packed = false;
        try {
            table.restructureTable(nullptr, true);
            packed = true;
        } catch (const dbf::DbfError&) {
        }
        const Snapshot after = records(table);
        if (packed) {
            check(after.records.size() == expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) check(keptBytes(table, after.records[i]) == expected[i]);
        } else {
            check(after.records == before.records);
        }
        table.close();
    } catch (const dbf::DbfError&) {
    } catch (const dbf::PagedFileError&) {
    }
    return 0;
}
