// Files the benchmarks work on: one temporary folder per benchmark program, removed when the
// program ends, and worker-shaped tables generated into it through the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "dbf/field_type.h"
#include "dbf/paged_file.h"

namespace bench_support {

// The program's temporary folder, made on first use.
const std::filesystem::path& benchFolder();

struct TableColumn {
    const char* name;
    dbf::FieldType type;
    int size;
};

// A dBase III table of `rows` rows with these columns, made once per column set and size: text
// columns hold a short Persian word in code page 1256 and the row number, small integers a day
// count, large integers list-sized amounts.
std::string generatedWorkerTable(std::span<const TableColumn> columns, int rows);

// How a reference scan reads a table through the engine.
struct ScanOptions {
    dbf::PagedFileMode mode = dbf::pfExclusiveOpen;
    // Shared files read ahead only when asked (as a reader that writes nothing may); exclusive
    // files always do.
    bool readAhead = false;
    // Every field of every record decoded as well, as any reader of the values must.
    bool decode = false;
};

// Reads every record of the table once; a sum of what was read, for keeping it from being
// optimised away.
std::int64_t scanTable(const std::string& path, const ScanOptions& options);

}  // namespace bench_support
