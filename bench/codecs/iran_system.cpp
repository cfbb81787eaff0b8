// Speed of the Iran System codecs on 1 MB of mixed list text (Persian names and words, numbers,
// dates, Latin, parenthesised words, one short line per value), each beside memcpy of a buffer of
// the same size measured in the same run: the ratio of the two is the figure to watch.
#include "codecs/iran_system.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextSize = 1 << 20;

// Lines as a clerk types them: a few tokens each, mostly Persian.
const std::string& mixedText()
{
    static const std::string text = [] {
        const std::vector<std::string> tokens = {
            "محمد", "علي", "حسين", "رضايي", "فاطمه", "اميرحسين", "آرش", "غلامرضا", "پروين", "گلناز",
            "شهريور", "ايراني", "كارگر", "بيمه", "تامين اجتماعي", "کارمند", "ی", "(مدير)", "(سرپرست)",
            "1399/05/01", "13990501", "0499370899", "12,000", "2500000", "-5", "ABC", "Tehran", "abc123", "۱۴۰۲",
        };
        std::mt19937 random(1403);
        std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
        std::uniform_int_distribution<int> length(1, 5);
        std::string out;
        while (out.size() < kTextSize) {
            const int n = length(random);
            for (int i = 0; i < n; ++i) {
                if (i) out += ' ';
                out += tokens[pick(random)];
            }
            out += '\n';
        }
        out.resize(kTextSize);
        // Do not end inside a character: cut back to the last line break.
        out.resize(out.rfind('\n') + 1);
        return out;
    }();
    return text;
}

const std::string& storedText()
{
    static const std::string stored = codecs::unicodeToIranSystem(mixedText());
    return stored;
}

void copyLike(benchmark::State& state, const std::string& source)
{
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void BM_MemcpyText(benchmark::State& state)
{
    copyLike(state, mixedText());
}

void BM_EncodeText(benchmark::State& state)
{
    const std::string& text = mixedText();
    for (auto _ : state) benchmark::DoNotOptimize(codecs::unicodeToIranSystem(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_MemcpyStored(benchmark::State& state)
{
    copyLike(state, storedText());
}

void BM_DecodeStored(benchmark::State& state)
{
    const std::string& stored = storedText();
    for (auto _ : state) benchmark::DoNotOptimize(codecs::iranSystemToUnicode(stored));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}

// The editor converts one field value at a time: the same text, one call per line.
void BM_EncodeFieldByField(benchmark::State& state)
{
    std::vector<std::string> fields;
    const std::string& text = mixedText();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (auto _ : state)
        for (const auto& field : fields) benchmark::DoNotOptimize(codecs::unicodeToIranSystem(field));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["fields"] = static_cast<double>(fields.size());
}

void BM_DecodeFieldByField(benchmark::State& state)
{
    std::vector<std::string> fields;
    const std::string& text = mixedText();
    std::size_t bytes = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        fields.push_back(codecs::unicodeToIranSystem(text.substr(start, end - start)));
        bytes += fields.back().size();
        start = end + 1;
    }
    for (auto _ : state)
        for (const auto& field : fields) benchmark::DoNotOptimize(codecs::iranSystemToUnicode(field));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_MemcpyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyStored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeStored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeFieldByField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFieldByField)->Unit(benchmark::kMicrosecond);
