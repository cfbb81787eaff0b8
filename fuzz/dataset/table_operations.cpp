// Random sequences of dataset operations: appending, inserting, editing, posting, cancelling,
// deleting, moving, packing, with windows of several rows, on a table kept in memory or on a
// table file shared or used alone, in physical order or in the order of an index on NAME.
// Errors the operations raise are answers; what must never happen is a crash, a sanitizer
// report, a current row that disagrees with the stored record of the same number, or a walk
// over the rows that leaves the table's order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// A folder of this process for the table files, removed when it ends.
const std::filesystem::path& workFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string name = (std::filesystem::temp_directory_path() / "tarnwell-fuzz-XXXXXX").string();
            if (::mkdtemp(name.data()) == nullptr) std::abort();
            path = name;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The first byte: window size (bits 0-1), a table file instead of memory (bit 2), the index on
// NAME selected (bit 3, files only), the file used alone (bit 4, files only).
void prepare(DbfTable& table, std::uint8_t how) {
    table.fieldDefs().add({"NAME", ftString, 6});
    table.fieldDefs().add({"DD", ftSmallint});
    if ((how & 4) == 0) {
        table.setStorage(stoMemory);
        table.open();
        return;
    }
    for (const char* name : {"FUZZ.DBF", "FUZZ.MDX"}) std::filesystem::remove(workFolder() / name);
    table.setFilePath(workFolder().string());
    table.setTableName("FUZZ.DBF");
    table.createTable();
    table.setExclusive((how & 16) != 0);
    table.open();
    if ((how & 8) != 0) {
        table.addIndex("NAMES", "NAME");
        table.setIndexName("NAMES");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    DbfTable table("FUZZ");
    Grid grid;
    grid.setBufferCount(1 + data[0] % 4);
    DataSource source;
    grid.setDataSource(&source);
    source.setDataSet(&table);
    try {
        prepare(table, data[0]);
    } catch (...) {
        return 0;
    }
    const bool byName = !table.indexName().empty();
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
    // The scans over all rows agree with each other and keep the table's order.
    try {
        table.checkBrowseMode();
    } catch (const std::exception&) {
        table.cancel();
    }
    const std::vector<int> visible = table.visibleRecNos();
    check(static_cast<int>(visible.size()) == table.exactRecordCount());
    if (!byName) {
        for (std::size_t k = 1; k < visible.size(); ++k) check(visible[k - 1] < visible[k]);
        return 0;
    }
    std::vector<std::string> names;
    for (const int recNo : visible)
        check(table.readPhysicalRow(recNo, [&] { names.push_back(table.fieldByName("NAME").asString()); }));
    for (std::size_t k = 1; k < names.size(); ++k) check(names[k - 1] <= names[k]);
    return 0;
}
