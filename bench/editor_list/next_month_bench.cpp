// Speed of making next month's list from a generated list of 100 000 workers in the insurer's
// 1403+ template layout, beside two references measured in the same run: copying the pair's
// files as they are (the least any way of making the new pair could cost) and the engine reading
// the worker file with every field decoded (what reading the source costs). Making next month's
// list reads the source once, writes each carried row and reads the new worker file again for the
// header's totals.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "editor/list/next_month_list.h"
#include "support/bench_files.h"
#include "template_list.h"

namespace {

namespace fs = std::filesystem;

using bench_support::setWorkersPerSecond;
using bench_support::templateList;

// A folder that does not exist yet, for one iteration's new list.
fs::path freshFolder() {
    const fs::path folder = bench_support::benchFolder() / "next";
    fs::remove_all(folder);
    return folder;
}

void BM_CopyPair(benchmark::State& state) {
    const editor::ListFiles& source = templateList();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder();
        state.ResumeTiming();
        fs::create_directory(folder);
        fs::copy_file(source.headerPath, folder / "DSKKAR00.DBF");
        fs::copy_file(source.workerPath, folder / "DSKWOR00.DBF");
    }
    setWorkersPerSecond(state);
}

void BM_EngineScanDecodingEveryField(benchmark::State& state) {
    const std::string& path = templateList().workerPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench_support::scanTable(path, {.mode = dbf::pfReadOnly, .readAhead = true, .decode = true}));
    setWorkersPerSecond(state);
}

void BM_NextMonth(benchmark::State& state) {
    const editor::ListFiles& source = templateList();
    int carried = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder();
        state.ResumeTiming();
        carried = editor::writeNextMonthList(source, folder.string()).carried;
    }
    setWorkersPerSecond(state);
    state.counters["carried"] = carried;
}

BENCHMARK(BM_CopyPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineScanDecodingEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMonth)->Unit(benchmark::kMillisecond);

}  // namespace
