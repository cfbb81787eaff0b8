// The benchmarks' temporary folder and generated tables.
#include "support/bench_files.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "dbf/dbf_file.h"

namespace bench_support {

namespace fs = std::filesystem;

// Built on the first call as a function-local static, so every benchmark in the process shares one
// folder, which is removed with everything in it when statics are destroyed at exit.
const fs::path& benchFolder() {
    struct Folder {
        fs::path path;
        Folder() {
            std::string pattern = (fs::temp_directory_path() / "tarnwell-bench-XXXXXX").string();
            // mkdtemp rewrites the trailing XXXXXX of the pattern in place, so the buffer must be
            // writable and the path is read from it only afterwards; with no folder nothing can
            // run, hence the abort.
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of a destructor
            // during exit.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

std::string generatedWorkerTable(std::span<const TableColumn> columns, int rows) {
    // Cached by the address of the column array and the row count, not by the columns' contents:
    // the same array asked again returns the existing file, while an equal copy elsewhere makes a
    // new one.
    static std::map<std::pair<const TableColumn*, int>, std::string> made;
    const auto key = std::make_pair(columns.data(), rows);
    if (auto found = made.find(key); found != made.end()) return found->second;
    const std::string path =
        (benchFolder() / ("DSKWOR" + std::to_string(made.size()) + "_" + std::to_string(rows) + ".DBF")).string();
    dbf::DbfFile file;
    file.setFileName(path);
    file.setMode(dbf::pfExclusiveCreate);
    file.setAutoCreate(true);
    file.setDbfVersion(dbf::xBaseIII);
    file.open();
    dbf::DbfFieldDefs defs;
    for (const TableColumn& c : columns) defs.add(c.name, c.type, c.size);
    file.finishCreate(defs, 0);
    std::string record(static_cast<std::size_t>(file.recordSize()), ' ');
    for (int n = 1; n <= rows; ++n) {
        // Reset before each row; every field is then filled from the row number n, e.g. row 40
        // stores 40 % 31 = 9 in small integer fields and 500000 * (40 % 97) = 20000000 in the
        // other numeric ones.
        file.initRecord(record.data());
        for (int i = 0; i < file.fieldDefs().count(); ++i) {
            const auto type = file.fieldDefs()[i].fieldType();
            if (type == dbf::ftString) {
                const std::string text = "\xC7\xE1\xDD " + std::to_string(n);
                file.setFieldData(i, type, text.c_str(), record.data(), false);
            } else if (type == dbf::ftSmallint) {
                const auto value = static_cast<std::int16_t>(n % 31);
                file.setFieldData(i, type, &value, record.data(), false);
            } else {
                const std::int64_t value = 500000LL * (n % 97);
                file.setFieldData(i, type, &value, record.data(), false);
            }
        }
        file.insert(record.data());
    }
    file.close();
    made.emplace(key, path);
    return path;
}

std::int64_t scanTable(const std::string& path, const ScanOptions& options) {
    dbf::DbfFile file;
    file.setFileName(path);
    file.setMode(options.mode);
    file.open();
    file.updateLock();
    if (options.readAhead) file.setBufferAhead(true);
    std::vector<char> record(static_cast<std::size_t>(file.recordSize()));
    std::vector<char> text(256);
    const int count = file.recordCount();
    const int fields = file.fieldDefs().count();
    std::int64_t sum = 0;
    for (int n = 1; n <= count; ++n) {
        file.readRecord(n, record.data());
        if (!options.decode) {
            // Without decoding, only the record's second byte is summed, so the time measured is
            // mostly the reads themselves.
            sum += record[1];
            continue;
        }
        for (int i = 0; i < fields; ++i) {
            const dbf::FieldType type = file.fieldDefs()[i].fieldType();
            if (type == dbf::ftString) {
                sum += file.getFieldData(i, dbf::ftString, record.data(), text.data(), false);
            } else {
                std::int64_t value = 0;  // large enough for every numeric kind
                sum += file.getFieldData(i, type, record.data(), &value, false);
            }
        }
    }
    file.close();
    return sum;
}

}  // namespace bench_support
