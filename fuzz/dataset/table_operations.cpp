// Random sequences of dataset operations on a table kept in memory: appending, inserting,
// editing, posting, cancelling, deleting, moving, packing, with windows of several rows. Errors
// the operations raise are answers; what must never happen is a crash, a sanitizer report, or a
// current row that disagrees with the stored record of the same number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataset/data_source.h"
#include "dataset/dbf_table.h"

namespace {

using namespace dataset;

// A control showing a few rows, so that the window holds several.
class Grid : public DataLink {
public:
    void dataEvent(DataEvent, Field*, int) override {}
};

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool editing(const DbfTable& table) { return table.state() == dsEdit || table.state() == dsInsert; }

// The window agrees with the file: the current row reads as its stored record.
void checkConsistent(DbfTable& table) {
    if (table.state() != dsBrowse) return;
    check(table.windowRowCount() <= table.bufferCount());
    if (table.isEmpty()) return;
    check(table.activeRecord() < table.windowRowCount());
    const int recNo = table.physicalRecNo();
    check(recNo >= 1 && recNo <= table.physicalRecordCount());
    check(!table.isDeleted());
    const std::string name = table.fieldByName("NAME").asString();
    const std::int64_t days = table.fieldByName("DD").asLargeInt();
    std::string storedName;
    std::int64_t storedDays = -1;
    const bool shown = table.readPhysicalRow(recNo, [&] {
        storedName = table.fieldByName("NAME").asString();
        storedDays = table.fieldByName("DD").asLargeInt();
    });
    check(shown);
    check(name == storedName && days == storedDays);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    DbfTable table("FUZZ");
    table.setStorage(stoMemory);
    table.fieldDefs().add({"NAME", ftString, 6});
    table.fieldDefs().add({"DD", ftSmallint});
    Grid grid;
    grid.setBufferCount(1 + data[0] % 4);
    DataSource source;
    grid.setDataSource(&source);
    source.setDataSet(&table);
    try {
        table.open();
    } catch (...) {
        return 0;
    }
    int counter = 0;
    // Long sequences add nothing that shorter ones do not reach, only time.
    const std::size_t end = size < 64 ? size : 64;
    for (std::size_t i = 1; i < end; ++i) {
        const std::uint8_t op = data[i];
        const int argument = op >> 4;
        try {
            switch (op & 15) {
                case 0: table.append(); break;
                case 1: table.insert(); break;
                case 2: table.edit(); break;
                case 3: table.post(); break;
                case 4: table.cancel(); break;
                case 5: table.deleteRecord(); break;
                case 6: table.next(); break;
                case 7: table.prior(); break;
                case 8: table.first(); break;
                case 9: table.last(); break;
                case 10: table.moveBy(argument - 8); break;
                case 11: table.setRecNo(argument); break;
                // Assignments only while editing: a write in browse state stays in its buffer,
                // unstored, by design, and would defeat the comparison with the file below.
                case 12:
                    if (editing(table)) table.fieldByName("NAME").setAsString("N" + std::to_string(++counter));
                    break;
                case 13:
                    if (editing(table)) table.fieldByName("DD").setAsInteger(argument);
                    break;
                case 14: table.setShowDeleted(argument % 2 == 1); break;
                case 15:
                    table.tryExclusive();
                    table.packTable();
                    table.endExclusive();
                    break;
            }
        } catch (const std::exception&) {
            // Refusals (empty table, not editing, ...) are answers.
        }
        if (!table.showDeleted()) checkConsistent(table);
    }
    // The scans over all rows agree with each other and keep the file's order.
    const std::vector<int> visible = table.visibleRecNos();
    check(static_cast<int>(visible.size()) == table.exactRecordCount());
    for (std::size_t k = 1; k < visible.size(); ++k) check(visible[k - 1] < visible[k]);
    return 0;
}
