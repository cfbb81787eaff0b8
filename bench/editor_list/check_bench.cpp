// Speed of the whole-list check on a generated list of 100 000 workers in the insurer's 1403+
// template layout, beside the engine reading the same worker file in the same run: every record
// read (the plain scan), and every field of every record decoded as well. The check runs whole (as
// the command-line tool runs it) and a slice of rows at a time (as the window runs it, the files
// opened again for every slice). The heap the check still holds at the end of its pass is
// reported per worker: the national codes and insurance numbers it has seen, which it keeps for
// finding repeated ones, and nothing else that grows with the list.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "dbf/paged_file.h"
#include "editor/list/list_check.h"
#include "support/bench_files.h"
#include "template_list.h"

namespace {

constexpr int kWorkers = bench_support::kTemplateListWorkers;

using bench_support::setWorkersPerSecond;
using bench_support::templateList;

// Read as the check reads it: shared, reading ahead.
void scanWorkerFile(benchmark::State& state, bool decode) {
    const std::string& path = templateList().workerPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench_support::scanTable(path, {.mode = dbf::pfReadOnly, .readAhead = true, .decode = decode}));
    setWorkersPerSecond(state);
}

void BM_EngineScan(benchmark::State& state) { scanWorkerFile(state, false); }
void BM_EngineScanDecodingEveryField(benchmark::State& state) { scanWorkerFile(state, true); }

void checkList(benchmark::State& state, int rowsPerSlice) {
    const editor::ListFiles& files = templateList();
    std::size_t findings = 0;
    double keptPerWorker = 0;
    for (auto _ : state) {
        // Reading the heap's figures walks the heap: not part of the time.
        state.PauseTiming();
        const std::size_t heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        editor::ListCheck check(files, editor::ListLayout::Layout1, editor::CheckScope::WholeList,
                                [&](const editor::Finding&) { ++findings; });
        while (!check.advance(rowsPerSlice)) {
        }
        state.PauseTiming();
        keptPerWorker = static_cast<double>(mallinfo2().uordblks - heapBefore) / kWorkers;
        state.ResumeTiming();
    }
    setWorkersPerSecond(state);
    state.counters["findings"] = static_cast<double>(findings) / static_cast<double>(state.iterations());
    state.counters["heap B/worker"] = keptPerWorker;
}

void BM_CheckWhole(benchmark::State& state) { checkList(state, kWorkers); }
void BM_CheckInSlicesOf2000(benchmark::State& state) { checkList(state, 2000); }

BENCHMARK(BM_EngineScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineScanDecodingEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckInSlicesOf2000)->Unit(benchmark::kMillisecond);

}  // namespace
