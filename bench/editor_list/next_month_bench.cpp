// Speed of making next month's list from a generated list of 100 000 workers in the insurer's
// 1403+ template layout, beside two references measured in the same run: copying the pair's
// files as they are (the least any way of making the new pair could cost) and the engine reading
// the worker file with every field decoded (what reading the source costs). Making next month's
// list reads the source once, writes each carried row and reads the new worker file again for the
// header's totals.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "editor/list/list_generator.h"
#include "editor/list/next_month_list.h"
#include "support/bench_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 100'000;

const editor::ListFiles& sourceList() {
    static const editor::ListFiles files = [] {
        const fs::path folder = bench_support::benchFolder() / "1404-07";
        fs::create_directory(folder);
        editor::writeSampleList(folder.string() + "/", {.columns = editor::ListColumns::Template1403,
                                                         .workers = kWorkers,
                                                         .seed = 1404,
                                                         .year = 1404,
                                                         .month = 7});
        return editor::ListFiles{(folder / "DSKKAR00.DBF").string(), (folder / "DSKWOR00.DBF").string()};
    }();
    return files;
}

void setRowCounters(benchmark::State& state) {
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kWorkers) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// A folder that does not exist yet, for one iteration's new list.
fs::path freshFolder() {
    const fs::path folder = bench_support::benchFolder() / "next";
    fs::remove_all(folder);
    return folder;
}

void BM_CopyPair(benchmark::State& state) {
    const editor::ListFiles& source = sourceList();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder();
        state.ResumeTiming();
        fs::create_directory(folder);
        fs::copy_file(source.headerPath, folder / "DSKKAR00.DBF");
        fs::copy_file(source.workerPath, folder / "DSKWOR00.DBF");
    }
    setRowCounters(state);
}

void BM_EngineScanDecodingEveryField(benchmark::State& state) {
    const std::string& path = sourceList().workerPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench_support::scanTable(path, {.mode = dbf::pfReadOnly, .readAhead = true, .decode = true}));
    setRowCounters(state);
}

void BM_NextMonth(benchmark::State& state) {
    const editor::ListFiles& source = sourceList();
    int carried = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder();
        state.ResumeTiming();
        carried = editor::writeNextMonthList(source, folder.string()).carried;
    }
    setRowCounters(state);
    state.counters["carried"] = carried;
}

BENCHMARK(BM_CopyPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineScanDecodingEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMonth)->Unit(benchmark::kMillisecond);

}  // namespace
