// The editor window offscreen on generated lists of 10 000 and 100 000 workers: opening the list
// and painting the first screen of the whole window (both grids, the row rules attached), and
// jumping to the last row and back, beside the list document opening the same list without any
// window, measured in the same run. bench/editor_window.sh runs each case alone under GNU time
// for its peak memory, on lists made beforehand by tarnwell-sample (TARNWELL_BENCH_LISTS names
// a folder holding one list folder per size, "10000" and "100000"); without it the lists are
// generated here.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "editor/editor_application.h"
#include "editor/editor_window.h"
#include "editor/list/list_document.h"
#include "editor/list/list_generator.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "support/bench_files.h"

namespace {

namespace fs = std::filesystem;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_editor_window";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        editor::initialiseApplication(*created);
        return created;
    }();
    return *app;
}

// A generated list of the given size (folder with a trailing "/"), made once per size and
// removed when the program ends, or the one the caller made.
const std::string& listFolder(int workers) {
    if (const char* given = std::getenv("TARNWELL_BENCH_LISTS"); given != nullptr && *given != '\0') {
        static std::map<int, std::string> named;
        auto& name = named[workers];
        if (name.empty()) name = std::string(given) + "/" + std::to_string(workers) + "/";
        return name;
    }
    static std::map<int, std::string> names;
    auto& name = names[workers];
    if (name.empty()) {
        const fs::path path = bench_support::benchFolder() / ("list" + std::to_string(workers));
        fs::create_directory(path);
        editor::writeSampleList(path.string() + "/", {.workers = workers, .seed = 2025});
        name = path.string() + "/";
    }
    return name;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The editor window on a list, as the program shows it (maximised on the offscreen screen).
struct ShownWindow {
    std::unique_ptr<editor::EditorWindow> window;
    grids::DataGrid* workers = nullptr;

    explicit ShownWindow(int rows) {
        window = std::make_unique<editor::EditorWindow>(QString::fromStdString(listFolder(rows) + "DSKWOR00.DBF"));
        workers = window->findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
        window->show();
        paint();
    }
    // Everything the user sees, drawn.
    void paint() { benchmark::DoNotOptimize(window->grab()); }
    void key(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(workers->view(), &press);
    }
};

// Reference: the list document alone probes, binds and opens the two tables.
void BM_DocumentOpenList(benchmark::State& state) {
    const std::string& folder = listFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor::ListDocument document;
        document.openList(folder, "DSKKAR00.DBF", "DSKWOR00.DBF");
        benchmark::DoNotOptimize(document.workerTable()->recordCount());
    }
}

void BM_WindowOpenAndFirstScreen(benchmark::State& state) {
    application();
    const int rows = static_cast<int>(state.range(0));
    listFolder(rows);
    for (auto _ : state) {
        ShownWindow shown(rows);
        state.PauseTiming();
        // A long list's first screen comes from its first rows; the rest follows in the event loop.
        for (int turn = 0; !shown.workers->model()->rowMapFinished() && turn < 1000; ++turn)
            QApplication::processEvents();
        const bool everyWorker = shown.workers->model()->rowCount() == rows;
        shown.window.reset();
        state.ResumeTiming();
        if (!everyWorker) {
            state.SkipWithError("the grid does not show every worker");
            break;
        }
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_WindowJumpToLastRowAndBack(benchmark::State& state) {
    application();
    const int rows = static_cast<int>(state.range(0));
    ShownWindow shown(rows);
    shown.workers->view()->setFocus();
    for (auto _ : state) {
        shown.key(Qt::Key_End, Qt::ControlModifier);
        shown.paint();
        if (shown.workers->currentRow() != rows - 1) state.SkipWithError("did not reach the last row");
        shown.key(Qt::Key_Home, Qt::ControlModifier);
        shown.paint();
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

BENCHMARK(BM_DocumentOpenList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenAndFirstScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowJumpToLastRowAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
