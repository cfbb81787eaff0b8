// The editor's paths on lists of any size, each beside its reference in the same run, for
// bench/million.sh: the table object's row-map scan in shared mode beside `cat` of the file, the
// editor window's first screen and the time until its worker grid knows every row, and a typed
// edit in the worker grid (leaving the row, coming back, repainting). Runs alternate between a path and its reference; medians of wall and CPU
// time are printed one figure a line:
//   bench_editor_million_bench LISTS SIZE...
// where LISTS/SIZE/ holds a list made by tarnwell-sample (DSKKAR00.DBF and DSKWOR00.DBF).
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "dataset/dbf_table.h"
#include "editor/editor_application.h"
#include "editor/editor_window.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"

extern char** environ;

namespace {

struct Times {
    double wallMs = 0;
    double cpuMs = 0;
};

double nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and CPU time of one run, the CPU of the children it waited for included.
Times timed(const std::function<void()>& run) {
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const double wall = nowMs(CLOCK_MONOTONIC);
    const double cpu = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    run();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto childMs = [](const rusage& r) {
        return (static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3);
    };
    return {nowMs(CLOCK_MONOTONIC) - wall, nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu + childMs(after) - childMs(before)};
}

Times median(std::vector<Times> runs) {
    const auto middle = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> wall, cpu;
    for (const Times& t : runs) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    return {middle(wall), middle(cpu)};
}

void print(const char* what, int size, const Times& t) {
    std::printf("%s %d %.2f %.2f\n", what, size, t.wallMs, t.cpuMs);
    std::fflush(stdout);
}

void catToNull(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"cat", path.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The table object's scan in shared mode, as the worker grid makes its row map.
void scanBesideCat(const std::string& folder, int size) {
    const std::string path = folder + "DSKWOR00.DBF";
    std::vector<Times> scans, cats;
    std::size_t rows = 0;
    for (int run = 0; run < 11; ++run) {
        scans.push_back(timed([&] {
            dataset::DbfTable table("DSKWOR1");
            table.setTableName(path);
            table.open();
            rows = table.visibleRecNos().size();
            table.close();
        }));
        cats.push_back(timed([&] { catToNull(path); }));
    }
    if (rows != static_cast<std::size_t>(size)) std::fprintf(stderr, "scan: %zu rows, not %d\n", rows, size);
    print("scan", size, median(scans));
    print("cat", size, median(cats));
}

grids::DataGrid* workerGrid(editor::EditorWindow& window) {
    return window.findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
}

// Until the window has done what it queued after its first screen and the grid knows every row
// (a long list's row map is finished in the event loop once its first rows are drawn).
void settle(editor::EditorWindow& window, int size) {
    grids::DataGrid* grid = workerGrid(window);
    // One turn at least, whatever the size, so that every list is edited in the same state.
    int turn = 0;
    do QApplication::processEvents();
    while (!grid->model()->rowMapFinished() && ++turn < 1000);
    if (grid->model()->rowCount() != size) std::fprintf(stderr, "grid: %d rows, not %d\n", grid->model()->rowCount(), size);
}

// The first screen: the window made, shown and drawn. Counted from the same start, the time
// until the worker grid knows every row: the moment the rest of its row map is in, whatever else
// the event loop runs in the same turn left out.
void firstScreen(const std::string& folder, int size) {
    const QString path = QString::fromStdString(folder + "DSKWOR00.DBF");
    std::vector<Times> screens, wholes;
    for (int run = 0; run < 7; ++run) {
        std::unique_ptr<editor::EditorWindow> window;
        const Times start{nowMs(CLOCK_MONOTONIC), nowMs(CLOCK_PROCESS_CPUTIME_ID)};
        Times whole{-1, -1};
        const auto wholeNow = [&] {
            if (whole.wallMs < 0 && workerGrid(*window)->model()->rowMapFinished())
                whole = {nowMs(CLOCK_MONOTONIC) - start.wallMs, nowMs(CLOCK_PROCESS_CPUTIME_ID) - start.cpuMs};
        };
        screens.push_back(timed([&] {
            window = std::make_unique<editor::EditorWindow>(path);
            QObject::connect(workerGrid(*window)->model(), &QAbstractItemModel::rowsInserted, wholeNow);
            QObject::connect(workerGrid(*window)->model(), &QAbstractItemModel::modelReset, wholeNow);
            window->show();
            (void)window->grab();
        }));
        settle(*window, size);
        wholes.push_back(whole);
    }
    print("first_screen", size, median(screens));
    print("whole_map", size, median(wholes));
}

void sendKey(QWidget* to, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : to, &press);
}

// A day count typed into a middle row, the row left (posted, with the header's totals) and
// come back to, the window drawn again.
void typedEdit(const std::string& folder, int size) {
    editor::EditorWindow window(QString::fromStdString(folder + "DSKWOR00.DBF"));
    window.show();
    (void)window.grab();
    settle(window, size);
    grids::DataGrid* grid = workerGrid(window);
    const int column = grid->columnIndex("DSW_DD");
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(size / 2, column));
    std::vector<Times> runs;
    for (int run = 0; run < 41; ++run) {
        const QString digit = QString::number(run % 9 + 1);
        const Times t = timed([&] {
            sendKey(grid->view(), digit.at(0).unicode(), digit);
            sendKey(grid->view(), Qt::Key_Down);
            sendKey(grid->view(), Qt::Key_Up);
            (void)window.grab();
        });
        if (run > 0) runs.push_back(t);  // the first warms the caches
    }
    if (grid->currentRow() != size / 2) std::fprintf(stderr, "edit: ended on row %d\n", grid->currentRow());
    print("edit", size, median(runs));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LISTS SIZE...\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    editor::initialiseApplication(application);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::string folder = std::string(argv[1]) + "/" + argv[i] + "/";
        scanBesideCat(folder, size);
        firstScreen(folder, size);
        typedEdit(folder, size);
    }
    return 0;
}
