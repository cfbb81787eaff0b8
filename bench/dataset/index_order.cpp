// Browsing a 100 000-row table in index order beside the same work in physical order: open and
// walk every row reading RecNo on each, RecordCount, RecNo set to the middle, a page of rows
// forward and back, Last, a key search; and the index layer's own cursor stepping over a whole
// tag beside the engine reading every record. The table is shared (not exclusive), as the
// editor opens its lists, and has a production index with a character and a numeric tag whose
// orders differ from the physical one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/bench_files.h"

#include "dataset/dbf_table.h"
#include "dbf/dbf_file.h"
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
// A grid's page of rows.
constexpr int kPage = 25;

// Which order a benchmark browses in: physical, or one of the production index's tags.
const char* const kOrders[] = {"", "NAMES", "AMOUNTS"};

std::string nameOf(int n) {
    // A permutation of the record numbers, so that the name order is not the physical one.
    const long key = (static_cast<long>(n) * 7919) % kRows;
    return "N" + std::to_string(1000000 + key);
}

// The table with its production index, generated once.
const std::string& indexedTable() {
    static const std::string path = [] {
        const fs::path folder = bench_support::benchFolder() / "indexed";
        fs::create_directories(folder);
        const std::string table = (folder / "PEOPLE.DBF").string();
        {
            dbf::DbfFile file;
            file.setFileName(table);
            file.setMode(dbf::pfExclusiveCreate);
            file.setAutoCreate(true);
            file.setDbfVersion(dbf::xBaseIV);
            file.open();
            dbf::DbfFieldDefs defs;
            defs.add("NAME", dbf::ftString, 20);
            defs.add("AMOUNT", dbf::ftLargeint, 12);
            defs.add("CITY", dbf::ftString, 30);
            file.finishCreate(defs, 0);
            std::string record(static_cast<std::size_t>(file.recordSize()), ' ');
            for (int n = 1; n <= kRows; ++n) {
                file.initRecord(record.data());
                const std::string name = nameOf(n);
                file.setFieldData(0, dbf::ftString, name.c_str(), record.data(), false);
                const std::int64_t amount = (static_cast<std::int64_t>(n) * 104729) % 50000 - 25000;
                file.setFieldData(1, dbf::ftLargeint, &amount, record.data(), false);
                file.setFieldData(2, dbf::ftString, "Tabriz", record.data(), false);
                file.insert(record.data());
            }
            file.close();
        }
        dataset::DbfTable maker("MAKER");
        maker.setTableName(table);
        maker.setExclusive(true);
        maker.open();
        maker.addIndex("NAMES", "NAME");
        maker.addIndex("AMOUNTS", "AMOUNT");
        maker.close();
        // The benchmark's files are written before it starts, as a list browsed in the editor
        // was written some time before; their times are put back a minute to say so.
        const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::last_write_time(entry.path(), past);
        return table;
    }();
    return path;
}

std::unique_ptr<dataset::DbfTable> openTable(std::int64_t order) {
    auto table = std::make_unique<dataset::DbfTable>("PEOPLE");
    table->setTableName(indexedTable());
    table->open();
    table->setIndexName(kOrders[order]);
    return table;
}

void orderLabel(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "physical" : kOrders[state.range(0)]); }

void BM_OpenAndWalkReadingRecNo(benchmark::State& state) {
    for (auto _ : state) {
        auto table = openTable(state.range(0));
        std::int64_t sum = 0;
        for (table->first(); !table->eof(); table->next()) sum += table->recNo();
        benchmark::DoNotOptimize(sum);
    }
    orderLabel(state);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordCount(benchmark::State& state) {
    auto table = openTable(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(table->recordCount());
    orderLabel(state);
}

void BM_RecNoToTheMiddle(benchmark::State& state) {
    auto table = openTable(state.range(0));
    int target = kRows / 2;
    for (auto _ : state) {
        table->setRecNo(target);
        benchmark::DoNotOptimize(table->recNo());
        target = target == kRows / 2 ? kRows / 2 + 1000 : kRows / 2;
    }
    orderLabel(state);
}

void BM_MoveByAPageForwardAndBack(benchmark::State& state) {
    auto table = openTable(state.range(0));
    table->setRecNo(kRows / 2);
    for (auto _ : state) {
        table->moveBy(kPage);
        benchmark::DoNotOptimize(table->recNo());
        table->moveBy(-kPage);
        benchmark::DoNotOptimize(table->recNo());
    }
    orderLabel(state);
}

void BM_FirstThenLastReadingRecNo(benchmark::State& state) {
    auto table = openTable(state.range(0));
    for (auto _ : state) {
        table->first();
        table->last();
        benchmark::DoNotOptimize(table->recNo());
    }
    orderLabel(state);
}

// A key search in the index order (SearchKey), beside Locate for the same name in physical
// order (which finds it through the same index, but without the index order's places).
void BM_KeySearch(benchmark::State& state) {
    auto table = openTable(state.range(0));
    int n = 1;
    for (auto _ : state) {
        const std::string name = nameOf(n);
        n = n * 31 % kRows + 1;
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(table->locate("NAME", {dataset::Variant(name)}));
        } else {
            benchmark::DoNotOptimize(table->searchKey(dataset::Variant(name), dbf::index::SearchType::stEqual));
        }
    }
    state.SetLabel(state.range(0) == 0 ? "Locate in physical order" : "SearchKey in NAMES order");
}

// A thousand rows from the middle walked just after another program wrote the files (their
// times set to now): until the files' times are old enough to tell a further write apart, the
// index is looked at again on every step.
void BM_WalkAThousandRowsJustAfterAWrite(benchmark::State& state) {
    auto table = openTable(state.range(0));
    const fs::path folder = fs::path(indexedTable()).parent_path();
    for (auto _ : state) {
        state.PauseTiming();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now());
        state.ResumeTiming();
        table->setRecNo(kRows / 2);
        std::int64_t sum = 0;
        for (int i = 0; i < 1000 && !table->eof(); ++i, table->next()) sum += table->recNo();
        benchmark::DoNotOptimize(sum);
    }
    orderLabel(state);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The index layer alone: a tag cursor stepping over every entry, beside the engine reading every
// record of the same file.
void BM_TagCursorNextOverTheWholeTag(benchmark::State& state) {
    dbf::index::installIndexFiles();
    dbf::DbfFile file;
    file.setFileName(indexedTable());
    file.setMode(dbf::pfReadWriteOpen);
    file.open();
    if (state.range(0) == 0) {
        std::string record(static_cast<std::size_t>(file.recordSize()), ' ');
        for (auto _ : state) {
            const int count = file.recordCount();
            for (int n = 1; n <= count; ++n) benchmark::DoNotOptimize(file.readRecord(n, record.data()));
        }
    } else {
        dbf::index::TaggedIndexFile* index = dbf::index::findIndexFile(file, kOrders[state.range(0)]);
        dbf::index::IndexTag* tag = dbf::index::findIndex(file, kOrders[state.range(0)]);
        if (index == nullptr || tag == nullptr) {
            state.SkipWithError("no such tag");
            return;
        }
        dbf::index::TagCursor cursor(*index, *tag);
        for (auto _ : state) {
            cursor.first();
            std::int64_t entries = 0;
            while (cursor.next()) ++entries;
            if (entries != kRows) state.SkipWithError("the tag lost entries");
        }
    }
    state.SetLabel(state.range(0) == 0 ? "engine readRecord" : kOrders[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_OpenAndWalkReadingRecNo)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordCount)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecNoToTheMiddle)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveByAPageForwardAndBack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstThenLastReadingRecNo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeySearch)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkAThousandRowsJustAfterAWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagCursorNextOverTheWholeTag)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
