// Speed of the table object on a generated worker-shaped table of 100 000 rows (and 1 000, to
// show which costs grow with the table): open and walk every row, the exact row count, and one
// edit of a row in the middle, each beside the engine's raw read of the same file.
#include <benchmark/benchmark.h>

#include <string>

#include "support/bench_files.h"
#include "dataset/dbf_table.h"
#include "dbf/dbf_file.h"

namespace {

// The worker table's columns, as list files store them.
const bench_support::TableColumn kWorkerColumns[] = {
    {"DSW_ID", dbf::ftString, 10},     {"DSW_YY", dbf::ftSmallint, 2},    {"DSW_MM", dbf::ftSmallint, 2},
    {"DSW_LISTNO", dbf::ftString, 12}, {"DSW_ID1", dbf::ftString, 8},     {"DSW_FNAME", dbf::ftString, 60},
    {"DSW_LNAME", dbf::ftString, 60},  {"DSW_DNAME", dbf::ftString, 60},  {"DSW_IDNO", dbf::ftString, 15},
    {"DSW_IDPLC", dbf::ftString, 30},  {"DSW_IDATE", dbf::ftString, 8},   {"DSW_BDATE", dbf::ftString, 8},
    {"DSW_SEX", dbf::ftString, 3},     {"DSW_NAT", dbf::ftString, 10},    {"DSW_OCP", dbf::ftString, 50},
    {"DSW_SDATE", dbf::ftString, 8},   {"DSW_EDATE", dbf::ftString, 8},   {"DSW_DD", dbf::ftSmallint, 2},
    {"DSW_ROOZ", dbf::ftLargeint, 12}, {"DSW_MAH", dbf::ftLargeint, 12},  {"DSW_MAZ", dbf::ftLargeint, 12},
    {"DSW_MASH", dbf::ftLargeint, 12}, {"DSW_TOTL", dbf::ftLargeint, 12}, {"DSW_BIME", dbf::ftLargeint, 12},
    {"DSW_PRATE", dbf::ftSmallint, 2}, {"DSW_JOB", dbf::ftString, 6},     {"PER_NATCOD", dbf::ftString, 10},
};

std::string workerTable(int rows) { return bench_support::generatedWorkerTable(kWorkerColumns, rows); }

void BM_EngineReadEveryRecord(benchmark::State& state) {
    const std::string path = workerTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dbf::DbfFile file;
        file.setFileName(path);
        file.setMode(dbf::pfReadWriteOpen);
        file.open();
        std::string record(static_cast<std::size_t>(file.recordSize()), ' ');
        const int count = file.recordCount();
        for (int n = 1; n <= count; ++n) benchmark::DoNotOptimize(file.readRecord(n, record.data()));
        file.close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TableOpenAndWalkFirstToEof(benchmark::State& state) {
    const std::string path = workerTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dataset::DbfTable table("DSKWOR1");
        table.setTableName(path);
        table.open();
        int rows = 0;
        for (table.first(); !table.eof(); table.next()) ++rows;
        benchmark::DoNotOptimize(rows);
        table.close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TableExactRecordCount(benchmark::State& state) {
    const std::string path = workerTable(static_cast<int>(state.range(0)));
    dataset::DbfTable table("DSKWOR1");
    table.setTableName(path);
    table.open();
    for (auto _ : state) benchmark::DoNotOptimize(table.exactRecordCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Edit, one assignment and post of the row in the middle: the same cost at 1 000 and at
// 100 000 rows, a constant number of system calls.
void BM_TableEditAssignPostMiddleRow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string path = workerTable(rows);
    dataset::DbfTable table("DSKWOR1");
    table.setTableName(path);
    table.open();
    table.setPhysicalRecNo(rows / 2);
    dataset::Field& days = table.fieldByName("DSW_DD");
    int value = 0;
    for (auto _ : state) {
        table.edit();
        days.setAsInteger(value++ % 31);
        table.post();
    }
}

BENCHMARK(BM_EngineReadEveryRecord)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOpenAndWalkFirstToEof)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableExactRecordCount)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableEditAssignPostMiddleRow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
