// Speed of handing a list of 10 000 workers on, beside the engine reading its worker file with
// every field decoded (measured in the same run): the printed form as PDF and the workers as an
// XLSX workbook, both reading the list one row at a time. The PDF is printed from 1 000 workers
// and then from 10 000: the peak resident memory after each (peakRSS_MiB) stays where it was,
// since only one page of rows is ever held.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>

#include "editor/list/list_export.h"
#include "editor/list/list_generator.h"
#include "printout/list_pdf.h"
#include "support/bench_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 10'000;

// A generated list of the insurer's 1403+ template layout, made once per size.
const editor::ListFiles& listOf(int workers) {
    static std::map<int, editor::ListFiles> lists;
    auto found = lists.find(workers);
    if (found != lists.end()) return found->second;
    const fs::path folder = bench_support::benchFolder() / ("list-" + std::to_string(workers));
    fs::create_directory(folder);
    editor::writeSampleList(folder.string() + "/", {.columns = editor::ListColumns::Template1403,
                                                     .workers = workers,
                                                     .seed = 1403,
                                                     .year = 1404,
                                                     .month = 7});
    return lists.emplace(workers, editor::ListFiles{(folder / "DSKKAR00.DBF").string(), (folder / "DSKWOR00.DBF").string()})
        .first->second;
}

// The Qt application the PDF writer needs, on the offscreen platform.
void ensureQt() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void setRows(benchmark::State& state, int workers) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(workers) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineScanDecodingEveryField(benchmark::State& state) {
    const std::string& path = listOf(kWorkers).workerPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench_support::scanTable(path, {.mode = dbf::pfReadOnly, .readAhead = true, .decode = true}));
    setRows(state, kWorkers);
}

void BM_Pdf(benchmark::State& state) {
    ensureQt();
    const int workers = static_cast<int>(state.range(0));
    const editor::ListFiles& list = listOf(workers);
    const std::string out = (bench_support::benchFolder() / "list.pdf").string();
    int pages = 0;
    for (auto _ : state) pages = printout::writeListPdf(list, editor::ListLayout::Layout1, out);
    setRows(state, workers);
    state.counters["pages"] = pages;
    state.counters["peakRSS_MiB"] = peakResidentMiB();
    state.counters["MiB"] = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
}

void BM_Xlsx(benchmark::State& state) {
    const editor::ListFiles& list = listOf(kWorkers);
    const std::string out = (bench_support::benchFolder() / "list.xlsx").string();
    for (auto _ : state) editor::exportListXlsx(list, editor::ListLayout::Layout1, out);
    setRows(state, kWorkers);
    state.counters["MiB"] = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_EngineScanDecodingEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf)->Arg(1'000)->Arg(kWorkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond);

}  // namespace
