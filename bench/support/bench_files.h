// Files the benchmarks work on: one temporary folder per benchmark program, removed when the
// program ends, and worker-shaped tables generated into it through the engine.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "dbf/field_type.h"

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

}  // namespace bench_support
