// Speed of the table engine on a generated 100 000-record table shaped like a worker file, each
// figure beside its reference measured in the same run: reading every record in exclusive and
// in shared mode beside `cat FILE > /dev/null`, decoding every field, appending 10 000 records in
// shared and in exclusive mode, packing with 10 % of the records deleted beside `cp FILE`, and
// python3-dbfread reading the same file as the peer. The system calls of shared reading are
// counted with strace on `tarnwell-dbf dump`. A table of ratios follows the usual output.
#include <benchmark/benchmark.h>

#include "dbf/dbf_file.h"
#include "support/bench_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawnp so that cat, cp, sync, strace and python3 start with this process's
// environment, including the PATH that is searched for their names.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Size of the generated table. It is also the record count behind every records/s counter, the
// count the dbfread script asserts, and the divisor of the per-record system call figures.
constexpr int kRecords = 100000;
// Records appended in each timed pass; main divides the append times by it to print microseconds a
// record.
constexpr int kAppended = 10000;
// Records 10, 20, …, 100 000 are marked, which is 10 000 of the 100 000; that is the "10 %" in the
// pack ratio's label.
constexpr int kDeletedEvery = 10;  // every tenth record is marked deleted for packing

// One column of the generated table; type is the native dBase type letter given to
// setNativeFieldType, and size is the column's width in bytes.
struct Column {
    const char* name;
    char type;  // 'C' or 'N'
    int size;
};

// The worker table of a list file (layout 1), as the list files store it.
const Column kWorkerColumns[] = {
    {"DSW_ID", 'C', 10},    {"DSW_YY", 'N', 4},     {"DSW_MM", 'N', 2},     {"DSW_LISTNO", 'C', 12},
    {"DSW_ID1", 'C', 8},    {"DSW_FNAME", 'C', 60}, {"DSW_LNAME", 'C', 60}, {"DSW_DNAME", 'C', 60},
    {"DSW_IDNO", 'C', 15},  {"DSW_IDPLC", 'C', 30}, {"DSW_IDATE", 'C', 8},  {"DSW_BDATE", 'C', 8},
    {"DSW_SEX", 'C', 3},    {"DSW_NAT", 'C', 10},   {"DSW_OCP", 'C', 50},   {"DSW_SDATE", 'C', 8},
    {"DSW_EDATE", 'C', 8},  {"DSW_DD", 'N', 2},     {"DSW_ROOZ", 'N', 12},  {"DSW_MAH", 'N', 12},
    {"DSW_MAZ", 'N', 12},   {"DSW_MASH", 'N', 12},  {"DSW_TOTL", 'N', 12},  {"DSW_BIME", 'N', 12},
    {"DSW_PRATE", 'N', 2},  {"DSW_JOB", 'C', 6},    {"PER_NATCOD", 'C', 10}, {"MON_PYM", 'C', 3},
};

std::string benchFile(const std::string& name) { return (bench_support::benchFolder() / name).string(); }

// Removes any earlier file first so that the exclusive create starts from nothing, then writes a
// dBase III header with the columns of kWorkerColumns and closes it with no records.
void createEmptyTable(const std::string& path)
{
    fs::remove(path);
    dbf::DbfFile file;
    file.setFileName(path);
    file.setMode(dbf::pfExclusiveCreate);
    file.setAutoCreate(true);
    file.setDbfVersion(dbf::xBaseIII);
    file.open();
    dbf::DbfFieldDefs defs;
    // The definitions get the same dBase III version as the file, so the header is built for the
    // version the file was created with.
    defs.setDbfVersion(dbf::xBaseIII);
    for (const Column& c : kWorkerColumns) {
        dbf::DbfFieldDef& def = defs.addFieldDef();
        def.setFieldName(c.name);
        def.setSize(c.size);
        def.setNativeFieldType(c.type);
    }
    file.finishCreate(defs, 0);
    file.close();
}

// Record n of the generated table: Iran System-like text bytes and list-sized numbers.
void fillWorker(dbf::DbfFile& file, int n, char* record)
{
    // Resets the buffer before any field is written, since the same buffer is reused for every
    // record.
    file.initRecord(record);
    // The branch goes by the type the engine reports for each column, not by the letter in
    // kWorkerColumns. Text gets four fixed bytes, a space and n*7+i, so n = 3, i = 2 writes the
    // bytes followed by " 23".
    for (int i = 0; i < file.fieldDefs().count(); ++i) {
        const dbf::DbfFieldDef& def = file.fieldDefs()[i];
        if (def.fieldType() == dbf::ftString) {
            const std::string text = "\xA8\xF3\x91\xF4 " + std::to_string(n * 7 + i);
            file.setFieldData(i, dbf::ftString, text.c_str(), record, false);
        } else if (def.fieldType() == dbf::ftSmallint) {
            // Stays in 0..30, so it fits the two-digit columns; for example, n = 40, i = 2 gives
            // 11.
            const auto value = static_cast<std::int16_t>((n + i) % 31);
            file.setFieldData(i, dbf::ftSmallint, &value, record, false);
        } else {
            // The largest value is 96 * 1 250 000 = 120 000 000, nine digits, which fits the
            // twelve-wide amount columns.
            const std::int64_t value = 1250000LL * ((n + i) % 97);
            file.setFieldData(i, dbf::ftLargeint, &value, record, false);
        }
    }
}

// The 100 000-record table (generated once), and the same with every tenth record deleted.
const std::string& workerTable(bool withDeleted)
{
    static const std::string plain = benchFile("DSKWOR.DBF");
    static const std::string deleted = benchFile("DSKWOR_DELETED.DBF");
    // The lambda runs once per process, on the first call of workerTable. Each benchmark calls it
    // before its timing loop, so building the two files is never timed.
    static const bool made = [] {
        createEmptyTable(plain);
        dbf::DbfFile file;
        file.setFileName(plain);
        file.setMode(dbf::pfExclusiveOpen);
        file.open();
        file.updateLock();
        std::vector<char> record(static_cast<std::size_t>(file.recordSize()));
        for (int n = 1; n <= kRecords; ++n) {
            fillWorker(file, n, record.data());
            file.insert(record.data());
        }
        file.close();
        fs::copy_file(plain, deleted);
        dbf::DbfFile marked;
        marked.setFileName(deleted);
        marked.setMode(dbf::pfExclusiveOpen);
        marked.open();
        marked.updateLock();
        // Each marked record is read back and written whole after its first byte, the dBase
        // deletion flag, is set to '*'. Every other byte stays as generated.
        for (int n = kDeletedEvery; n <= kRecords; n += kDeletedEvery) {
            marked.readRecord(n, record.data());
            record[0] = '*';
            marked.writeRecord(n, record.data());
        }
        marked.close();
        return true;
    }();
    (void)made;
    return withDeleted ? deleted : plain;
}

// Runs a program to its end; standard output to outputFile ("/dev/null" by default).
int runProgram(const std::vector<std::string>& argv, const std::string& outputFile = "/dev/null")
{
    // The file action opens outputFile as descriptor 1 in the child only. Standard error is not
    // redirected, so the child's messages still reach the console.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno. The pointers in args stay
    // valid because they point into argv, which outlives the call.
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Retries only when a signal interrupts the wait, so a benchmark does not go on while its
    // child is still running.
    while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    // A normal exit gives the program's own status. A child ended by a signal gives -1, which the
    // callers take as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// kIsRate makes the library divide records times iterations by the run's time. For example, 100
// 000 records over 4 iterations in 2 s reads as 200 000 records/s.
void setRecordCounters(benchmark::State& state, int records)
{
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------- reading

void readEveryRecord(benchmark::State& state, dbf::PagedFileMode mode, bool decode)
{
    const std::string& path = workerTable(false);
    // Only the open mode and the decode flag differ between the three readers below, so their
    // differences isolate shared reading and field decoding.
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_support::scanTable(path, {.mode = mode, .decode = decode}));
    setRecordCounters(state, kRecords);
}

void BM_ReadExclusive(benchmark::State& state) { readEveryRecord(state, dbf::pfExclusiveOpen, false); }
void BM_ReadShared(benchmark::State& state) { readEveryRecord(state, dbf::pfReadOnly, false); }
void BM_DecodeEveryField(benchmark::State& state) { readEveryRecord(state, dbf::pfExclusiveOpen, true); }

// Time includes starting the cat process, as the shell command it stands for would.
void BM_CatReference(benchmark::State& state)
{
    const std::string& path = workerTable(false);
    for (auto _ : state)
        if (runProgram({"cat", path}) != 0) state.SkipWithError("cat failed");
    setRecordCounters(state, kRecords);
}

void BM_DbfreadPeer(benchmark::State& state)
{
    const std::string& path = workerTable(false);
    // The assert makes python exit with a non-zero status when the count differs, which runProgram
    // turns into a skipped run rather than a wrong time.
    const std::string script =
        "import dbfread, sys\n"
        "n = 0\n"
        "for record in dbfread.DBF(sys.argv[1], encoding='cp1256'):\n"
        "    n += 1\n"
        "assert n == " + std::to_string(kRecords) + "\n";
    for (auto _ : state)
        if (runProgram({"/usr/bin/python3", "-c", script, path}) != 0)
            state.SkipWithError("python3-dbfread failed");
    setRecordCounters(state, kRecords);
}

// ---------------------------------------------------------------- appending

void appendRecords(benchmark::State& state, dbf::PagedFileMode mode)
{
    // Each pass starts from an empty table made while timing is paused, so every timed pass
    // appends the same 10 000 records to the same starting state.
    const std::string path = benchFile("APPEND.DBF");
    for (auto _ : state) {
        state.PauseTiming();
        createEmptyTable(path);
        state.ResumeTiming();
        dbf::DbfFile file;
        file.setFileName(path);
        file.setMode(mode);
        file.open();
        file.updateLock();
        std::vector<char> record(static_cast<std::size_t>(file.recordSize()));
        for (int n = 1; n <= kAppended; ++n) {
            fillWorker(file, n, record.data());
            file.insert(record.data());
        }
        file.close();
    }
    setRecordCounters(state, kAppended);
}

void BM_AppendShared(benchmark::State& state) { appendRecords(state, dbf::pfReadWriteOpen); }
void BM_AppendExclusive(benchmark::State& state) { appendRecords(state, dbf::pfExclusiveOpen); }

// ---------------------------------------------------------------- packing

void BM_Pack(benchmark::State& state)
{
    const std::string& source = workerTable(true);
    const std::string path = benchFile("PACK.DBF");
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy of the table with deleted records is made, untimed, before each pass,
        // because restructureTable rewrites the file it is given.
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        dbf::DbfFile file;
        file.setFileName(path);
        file.setMode(dbf::pfExclusiveOpen);
        file.open();
        file.updateLock();
        file.restructureTable(nullptr, true);
        file.close();
    }
    setRecordCounters(state, kRecords);
}

void BM_CpReference(benchmark::State& state)
{
    const std::string& source = workerTable(true);
    const std::string path = benchFile("COPY.DBF");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        // The target is removed untimed beforehand, so cp always creates a new file, as packing
        // does.
        if (runProgram({"cp", source, path}) != 0) state.SkipWithError("cp failed");
    }
    setRecordCounters(state, kRecords);
}

// The copy made durable, as packing makes its new file before it replaces the table.
void BM_CpSyncReference(benchmark::State& state)
{
    const std::string& source = workerTable(true);
    const std::string path = benchFile("COPY.DBF");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        // sync runs only if cp succeeded, because || stops at the first failure.
        if (runProgram({"cp", source, path}) != 0 || runProgram({"sync", path}) != 0)
            state.SkipWithError("cp or sync failed");
    }
    setRecordCounters(state, kRecords);
}

// Registration order is run order. Real time is used because the CPU time of the spawned children
// is not counted for this process, which would make the reference runs look nearly free.
BENCHMARK(BM_CatReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadExclusive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadShared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeEveryField)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at two iterations; the timed work of each is a whole python3 process.
BENCHMARK(BM_DbfreadPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_AppendShared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AppendExclusive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSyncReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- the ratio table

// Keeps the mean real time of every run (in milliseconds) while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    // Only per-iteration runs are kept, not aggregates, keyed by bare function name, as main looks
    // them up. Seconds * 1e3 / iterations gives milliseconds, e.g. 0.5 s over 20 iterations is 25
    // ms. A later repetition overwrites an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name] =
                    run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // Filled while RunSpecifiedBenchmarks runs and read only after it returns.
    std::map<std::string, double> times;
};

// System calls of `tarnwell-dbf dump` on the table (a shared read of every record), by strace.
void reportSharedSystemCalls()
{
    const std::string tool = std::string(TARNWELL_BINARY_DIR) + "/tools/dbf/tarnwell-dbf";
    if (!fs::exists(tool)) {
        std::printf("shared reading, system calls: %s not built\n", tool.c_str());
        return;
    }
    const std::string summary = benchFile("strace.txt");
    // -f follows child processes, -c writes a per-call summary instead of a trace, and -o puts
    // that summary in a file. Any non-zero exit is reported as strace being unavailable.
    if (runProgram({"strace", "-f", "-c", "-o", summary, tool, "dump", workerTable(false)}) != 0) {
        std::printf("shared reading, system calls: strace not available\n");
        return;
    }
    std::ifstream in(summary);
    std::string line;
    long total = 0, preads = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        // In the summary, the fourth word of a row is the call count whether or not the errors
        // column is filled. The row "40.00 0.000400 4 100 pread64" gives 100. The call name is the
        // last word.
        if (w.size() >= 5 && w.back() == "total") total = std::atol(w[3].c_str());
        if (w.size() >= 5 && w.back() == "pread64") preads = std::atol(w[3].c_str());
    }
    std::printf("shared reading (tarnwell-dbf dump, whole process): %ld system calls, %.3f per record; "
                "pread64 %ld, %.3f per record\n",
                total, static_cast<double>(total) / kRecords, preads, static_cast<double>(preads) / kRecords);
}

}  // namespace

int main(int argc, char** argv)
{
    // Initialize takes the library's own flags out of argv; anything left over is rejected with
    // exit code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.times;
    auto ratio = [&](const char* what, const char* reference, const char* label) {
        // A pair is skipped when either side has no recorded time, for example when a filter left
        // it out.
        if (t.count(what) == 0 || t.count(reference) == 0) return;
        // The ratio is what divided by reference: 30 ms against 10 ms prints 3.00, the limit of
        // the "within 3x" aims.
        std::printf("%-46s %9.2f ms  %-20s %9.2f ms  ratio %6.2f\n", label, t.at(what), reference,
                    t.at(reference), t.at(what) / t.at(reference));
    };
    // Calling workerTable here builds the table even when no benchmark ran, so the size can always
    // be printed.
    std::printf("\n%d-record worker table, %zu bytes\n", kRecords,
                static_cast<std::size_t>(fs::file_size(workerTable(false))));
    ratio("BM_ReadExclusive", "BM_CatReference", "read every record, exclusive (aim: within 3x)");
    ratio("BM_ReadShared", "BM_CatReference", "read every record, shared");
    ratio("BM_DecodeEveryField", "BM_CatReference", "decode every field");
    ratio("BM_Pack", "BM_CpReference", "pack, 10 % deleted (aim: within 3x)");
    ratio("BM_Pack", "BM_CpSyncReference", "pack beside a copy synced to disk");
    ratio("BM_DbfreadPeer", "BM_ReadShared", "python3-dbfread reading (peer)");
    ratio("BM_AppendShared", "BM_AppendExclusive", "append 10 000 shared");
    for (const char* name : {"BM_AppendShared", "BM_AppendExclusive"})
        if (t.count(name) != 0)
            std::printf("%-46s %9.2f ms  %8.2f us a record\n", name, t.at(name), t.at(name) * 1e3 / kAppended);
    // Runs after all benchmarks, so strace's own cost never enters a timed figure.
    reportSharedSystemCalls();
    return 0;
}
