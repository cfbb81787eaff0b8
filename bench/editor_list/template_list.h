// The list the whole-list benchmarks work on: 100 000 workers of Mehr 1404 in the insurer's 1403+
// template layout, generated once per program into its temporary folder, and the counter of
// workers handled per second.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

#include "editor/list/list_check.h"
#include "editor/list/list_generator.h"
#include "support/bench_files.h"

namespace bench_support {

inline constexpr int kTemplateListWorkers = 100'000;

inline const editor::ListFiles& templateList() {
    static const editor::ListFiles files = [] {
        const std::filesystem::path folder = benchFolder() / "1404-07";
        std::filesystem::create_directory(folder);
        editor::writeSampleList(folder.string() + "/", {.columns = editor::ListColumns::Template1403,
                                                         .workers = kTemplateListWorkers,
                                                         .seed = 1404,
                                                         .year = 1404,
                                                         .month = 7});
        return editor::ListFiles{(folder / "DSKKAR00.DBF").string(), (folder / "DSKWOR00.DBF").string()};
    }();
    return files;
}

inline void setWorkersPerSecond(benchmark::State& state) {
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(kTemplateListWorkers) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace bench_support
