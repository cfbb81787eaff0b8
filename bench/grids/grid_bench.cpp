// DataGrid offscreen on generated worker-shaped tables of 1 000 and 100 000 rows: opening the
// table with the grid bound and painting the first screen, jumping to the last row, and editing
// a cell and leaving the row, beside the table object alone doing the same work. The grid's own
// cost is the difference; the counters give the row map's size and the reads per action.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <sys/resource.h>

#include "support/bench_files.h"
#include "dataset/dbf_table.h"
#include "dbf/dbf_file.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_grids";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        QApplication::setLayoutDirection(Qt::RightToLeft);
        return created;
    }();
    return *app;
}

// A worker row's shape: names and dates as text, days and amounts as numbers.
const bench_support::TableColumn kColumns[] = {
    {"PER_NATCOD", dbf::ftString, 10}, {"DSW_FNAME", dbf::ftString, 60}, {"DSW_LNAME", dbf::ftString, 60},
    {"DSW_ID1", dbf::ftString, 8},     {"DSW_SDATE", dbf::ftString, 8},  {"DSW_EDATE", dbf::ftString, 8},
    {"DSW_DD", dbf::ftSmallint, 2},    {"DSW_ROOZ", dbf::ftLargeint, 12}, {"DSW_MAH", dbf::ftLargeint, 12},
    {"DSW_MAZ", dbf::ftLargeint, 12},  {"DSW_MASH", dbf::ftLargeint, 12}, {"DSW_TOTL", dbf::ftLargeint, 12},
    {"DSW_BIME", dbf::ftLargeint, 12}, {"DSW_OCP", dbf::ftString, 50},   {"DSW_ID", dbf::ftString, 10},
};

std::string workerTable(int rows) { return bench_support::generatedWorkerTable(kColumns, rows); }

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A shown window with the grid bound to the table.
struct GridWindow {
    dataset::DbfTable table{"DSKWOR1"};
    dataset::DataSource source{"dsDSKWOR"};
    grids::DataGrid grid;
    explicit GridWindow(const std::string& path) {
        table.setTableName(path);
        source.setDataSet(&table);
        grid.setDataSource(&source);
        grid.setFrozenColumnCount(4);
        grid.resize(1280, 800);
        grid.show();
    }
    void paint() { benchmark::DoNotOptimize(grid.view()->viewport()->grab()); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : grid.view(), &press);
    }
};

// Reference: the table object opens and lists the rows browsing shows (the one scan the grid makes).
void BM_TableOpenAndListRows(benchmark::State& state) {
    const std::string path = workerTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dataset::DbfTable table("DSKWOR1");
        table.setTableName(path);
        table.open();
        benchmark::DoNotOptimize(table.visibleRecNos());
        table.close();
    }
}

void BM_GridOpenAndFirstScreen(benchmark::State& state) {
    application();
    const std::string path = workerTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GridWindow window(path);
        window.table.open();
        window.paint();
        state.counters["rows"] = window.grid.model()->rowCount();
        window.table.close();
    }
    state.counters["row_map_kb"] = static_cast<double>(state.range(0)) * sizeof(int) / 1024.0;
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_GridJumpToLastRowAndBack(benchmark::State& state) {
    application();
    GridWindow window(workerTable(static_cast<int>(state.range(0))));
    window.table.open();
    window.grid.view()->setFocus();
    window.paint();
    for (auto _ : state) {
        window.key(Qt::Key_End, Qt::ControlModifier);
        window.paint();
        window.key(Qt::Key_Home, Qt::ControlModifier);
        window.paint();
    }
    if (window.table.recNo() != 1) state.SkipWithError("did not come back to the first row");
}

// Reference for the edit: the table object alone edits, assigns and posts a middle row.
void BM_TableEditMiddleRow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    dataset::DbfTable table("DSKWOR1");
    table.setTableName(workerTable(rows));
    table.open();
    table.setRecNo(rows / 2);
    int value = 0;
    for (auto _ : state) {
        table.edit();
        table.fieldByName("DSW_DD").setText(std::to_string(value++ % 31));
        table.post();
    }
}

// The user types a day count into a middle row and leaves it (posting), then comes back.
void BM_GridTypeAndLeaveMiddleRow(benchmark::State& state) {
    application();
    const int rows = static_cast<int>(state.range(0));
    GridWindow window(workerTable(rows));
    window.table.open();
    window.table.setRecNo(rows / 2);
    const int column = window.grid.columnIndex("DSW_DD");
    window.grid.view()->setCurrentIndex(window.grid.model()->index(window.grid.currentRow(), column));
    window.grid.view()->setFocus();
    int value = 0;
    for (auto _ : state) {
        const QString text = QString::number(value++ % 31);
        window.key(text.at(0).unicode(), Qt::NoModifier, text.left(1));
        window.key(Qt::Key_Down);
        window.key(Qt::Key_Up);
        window.paint();
    }
    if (window.grid.model()->rowCount() != rows) state.SkipWithError("the row count changed");
}

BENCHMARK(BM_TableOpenAndListRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOpenAndFirstScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridJumpToLastRowAndBack)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableEditMiddleRow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridTypeAndLeaveMiddleRow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
