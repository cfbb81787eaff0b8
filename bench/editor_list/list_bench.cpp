// Speed of the list document on a generated list of 10 000 workers: one money change of a worker
// row (the assignment, the row rules, and the header posted to its file) and opening the list,
// each beside the engine's raw write of one record measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "dbf/dbf_file.h"
#include "editor/list/list_document.h"
#include "editor/list/list_generator.h"
#include "support/bench_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 10000;

// The generated list's folder (with a trailing "/"), made once and removed when the program ends.
const std::string& listFolder() {
    static const std::string folder = [] {
        const fs::path path = bench_support::benchFolder() / "list";
        fs::create_directory(path);
        editor::writeSampleList(path.string() + "/", {.workers = kWorkers, .seed = 2024});
        return path.string() + "/";
    }();
    return folder;
}

void BM_EngineWriteOneRecord(benchmark::State& state) {
    dbf::DbfFile file;
    file.setFileName(listFolder() + "DSKWOR00.DBF");
    file.setMode(dbf::pfReadWriteOpen);
    file.open();
    std::string record(static_cast<std::size_t>(file.recordSize()), ' ');
    const int recNo = kWorkers / 2;
    file.readRecord(recNo, record.data());
    for (auto _ : state) file.writeRecord(recNo, record.data());
    file.close();
}

// A new value in DSW_MAZ of the row in the middle while it is being edited: the money rule
// derives the row and rewrites the header record, as every keystroke that commits a money cell.
void BM_MoneyChangeOfAWorkerRow(benchmark::State& state) {
    editor::ListDocument document;
    document.openList(listFolder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    dataset::DbfTable& worker = *document.workerTable();
    worker.setPhysicalRecNo(kWorkers / 2);
    worker.edit();
    dataset::Field& benefits = worker.fieldByName("DSW_MAZ");
    std::int64_t value = 0;
    for (auto _ : state) {
        value = (value + 10000) % 5'000'000;
        benefits.setText(std::to_string(value));
    }
    worker.cancel();
}

// Closing and opening again: the probe, the column widths read for the width rule, and both
// tables opened with their first rows fetched; no row beyond them is read.
void BM_OpenList(benchmark::State& state) {
    editor::ListDocument document;
    for (auto _ : state) {
        document.closeListTables();
        document.openList(listFolder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    }
}

BENCHMARK(BM_EngineWriteOneRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoneyChangeOfAWorkerRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenList)->Unit(benchmark::kMicrosecond);

}  // namespace
