// Cost of a filter test and of an index key per record, each beside the same work written by
// hand in C++ over the same record: the reference says what the interpretation costs.
#include "dbf/index/index_key.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/memory_record.h"

#include <benchmark/benchmark.h>

#include <cctype>

using namespace dbf::index;

namespace {

constexpr const char* kFilter = "UPPER(NAME) = 'SM' .AND. AGE > 40 .AND. DTOS(BORN) >= '1980'";
constexpr const char* kKey = "UPPER(NAME) + DTOS(BORN)";

MemoryRecord makeRecord()
{
    MemoryRecord r;
    r.addField("NAME", ValueType::vtCharacter, 30);
    r.addField("AGE", ValueType::vtNumeric, 3);
    r.addField("BORN", ValueType::vtDate, 8);
    r.set("NAME", Value::character("Smith"));
    r.set("AGE", Value::numeric(42));
    // The optional-like result is dereferenced without a check, so this date must be one the
    // conversion accepts.
    r.set("BORN", Value::date(*julianDayFromCivil(1982, 3, 15)));
    return r;
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127, which are negative as
// plain char.
std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

void BM_ParseFilter(benchmark::State& state)
{
    const MemoryRecord record = makeRecord();
    // Parsing sits inside the loop, so each iteration pays for a whole parse; evaluation is timed
    // apart below.
    for (auto _ : state) benchmark::DoNotOptimize(parseFilterExpression(kFilter, record));
}
BENCHMARK(BM_ParseFilter);

void BM_EvaluateFilter(benchmark::State& state)
{
    const MemoryRecord record = makeRecord();
    // Parsed once outside the loop, so only evaluation is timed.
    const Expression filter = parseFilterExpression(kFilter, record);
    for (auto _ : state) benchmark::DoNotOptimize(filter.evaluateLogical(record));
}
BENCHMARK(BM_EvaluateFilter);

void BM_EvaluateFilterByHand(benchmark::State& state)
{
    const MemoryRecord record = makeRecord();
    // Handles are looked up once before the loop, so the reference times only reading, converting
    // and comparing.
    const auto name = record.findField("NAME")->handle;
    const auto age = record.findField("AGE")->handle;
    const auto born = record.findField("BORN")->handle;
    for (auto _ : state) {
        // The name test is a match on the first two characters. With this record ("SMITH", 42,
        // 1982) all three parts are true, so && runs every one and none is cut short.
        const bool accepted = upper(record.characterField(name)).compare(0, 2, "SM") == 0 &&
                              record.numericField(age) > 40 && dateToDtos(record.dateField(born)) >= "1980";
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(BM_EvaluateFilterByHand);

void BM_BuildKey(benchmark::State& state)
{
    const MemoryRecord record = makeRecord();
    // Parsed once; each iteration builds the key from the uppercased name followed by the date's
    // DTOS text, the same string the hand version builds.
    const KeyExpression key(Expression::parse(kKey, record));
    for (auto _ : state) benchmark::DoNotOptimize(key.key(record));
}
BENCHMARK(BM_BuildKey);

void BM_BuildKeyByHand(benchmark::State& state)
{
    const MemoryRecord record = makeRecord();
    const auto name = record.findField("NAME")->handle;
    const auto born = record.findField("BORN")->handle;
    for (auto _ : state) benchmark::DoNotOptimize(upper(record.characterField(name)) + dateToDtos(record.dateField(born)));
}
BENCHMARK(BM_BuildKeyByHand);

}  // namespace
