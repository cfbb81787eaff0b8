// Fuzz target: arbitrary bytes opened as a table (in memory, as a damaged or hostile file would
// be read from disk), every field of every record read as every value kind, the blank record
// built and every field written on it. Refusals are fine; crashes and bad reads are not.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/field_value.h"
#include "dbf/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every kind is tried on every column whatever its declared type, so mismatched conversions are
// driven as well as the matching one.
constexpr dbf::FieldType kKinds[] = {
    dbf::ftString, dbf::ftSmallint, dbf::ftInteger, dbf::ftLargeint, dbf::ftFloat,
    dbf::ftCurrency, dbf::ftBCD,    dbf::ftBoolean, dbf::ftDate,     dbf::ftDateTime,
    dbf::ftBytes,  dbf::ftAutoInc,  dbf::ftMemo,    dbf::ftBlob,     dbf::ftUnknown,
};
// Caps the records visited, so a header claiming a huge count cannot make one input run for long.
constexpr int kMaxRecords = 64;

void readEverything(dbf::DbfFile& table)
{
    const int count = std::min(table.recordCount(), kMaxRecords);
    // At least one byte, so even a zero record size gives a usable buffer.
    std::vector<char> image(static_cast<std::size_t>(std::max(table.recordSize(), 1)));
    std::vector<char> value;
    for (int recNo = 1; recNo <= count; ++recNo) {
        // Stops at the first short read, as when the header claims more records than the bytes
        // hold.
        if (table.readRecord(recNo, image.data()) != table.recordSize()) break;
        for (int column = 0; column < table.fieldDefs().count(); ++column) {
            const int size = table.fieldDefs()[column].size();
            // At least 9 bytes, room for an eight-byte numeric value or the field's text plus a
            // terminator; a 3-byte field gets 9, a 20-byte field 21.
            value.assign(static_cast<std::size_t>(std::max(size, 8)) + 1, '\0');
            for (const dbf::FieldType kind : kKinds) {
                for (const bool native : {false, true}) {
                    table.getFieldData(column, kind, image.data(), value.data(), native);
                    table.getFieldData(column, kind, image.data(), nullptr, native);
                }
            }
            (void)dbf::readFieldValue(table, column, image.data());
        }
    }
}

void writeEverything(dbf::DbfFile& table)
{
    std::vector<char> image(static_cast<std::size_t>(std::max(table.recordSize(), 1)) + 1);
    table.initRecord(image.data());
    const double number = -1234.5;
    const std::int64_t wide = -9;
    for (int column = 0; column < table.fieldDefs().count(); ++column) {
        for (const dbf::FieldType kind : kKinds) {
            // Filled with '7' and terminated so text and byte kinds get a digit string; the float,
            // currency, date and date-time kinds get -1234.5 and the other kinds -9 in the first
            // eight bytes, which the minimum size of 8 leaves room for.
            std::vector<char> source(static_cast<std::size_t>(std::max(table.fieldDefs()[column].size(), 8)) + 1, '7');
            source.back() = '\0';
            if (kind == dbf::ftFloat || kind == dbf::ftCurrency || kind == dbf::ftDate || kind == dbf::ftDateTime)
                std::memcpy(source.data(), &number, sizeof number);
            else if (kind != dbf::ftString && kind != dbf::ftBytes)
                std::memcpy(source.data(), &wide, sizeof wide);
            table.setFieldData(column, kind, source.data(), image.data(), false);
            table.setFieldData(column, kind, nullptr, image.data(), true);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dbf::MemoryStream stream;
    stream.writeAt(data, size, 0);
    dbf::DbfFile table;
    table.setStream(&stream);
    table.setMode(dbf::pfMemoryOpen);
    // Only DbfError and PagedFileError count as refusals; any other exception leaves the target
    // and is reported as a fault.
    try {
        table.open();
        if (!table.forceClose()) {
            readEverything(table);
            writeEverything(table);
        }
        table.close();
    } catch (const dbf::DbfError&) {
    } catch (const dbf::PagedFileError&) {
    }
    return 0;
}
