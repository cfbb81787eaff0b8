// The header-total table and the counting of it.
#include "editor/list/list_sums.h"

#include <algorithm>
#include <array>

#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_table_reader.h"

namespace editor {

namespace {

constexpr auto kHeaderTotals = [] {
    std::array<HeaderTotal, 5 + kAmountTotals.size()> totals{};
    std::size_t n = 0;
    totals[n++] = {.headerField = kRowCountField, .kind = TotalOf::RowCount};
    totals[n++] = {.headerField = kDaysTotal.headerField, .kind = TotalOf::Sum, .rowField = kDaysTotal.rowField};
    for (const TotalPair& pair : kAmountTotals)
        totals[n++] = {.headerField = pair.headerField, .kind = TotalOf::Sum, .rowField = pair.rowField};
    totals[n++] = {kEmployerShareTotal, TotalOf::SumOfShares, kInsurableField, {}, kEmployerSharePercent};
    totals[n++] = {kUnemploymentTotal, TotalOf::SumOfShares, kInsurableField, {}, kUnemploymentPercent, true};
    return totals;
}();

// The totals of today's lists: the seniority base is a daily amount, the marriage allowance a
// monthly one, and the insurer's program keeps the employer's share a second time.
constexpr auto kTodaysTotals = std::to_array<HeaderTotal>({
    {.headerField = kSeniorityTotal,
     .kind = TotalOf::SumOfProducts,
     .rowField = kSeniorityField,
     .factorField = kDaysTotal.rowField},
    {.headerField = kAllowanceTotal.headerField, .kind = TotalOf::Sum, .rowField = kAllowanceTotal.rowField},
    {.headerField = kEmployerShareRowTotal,
     .kind = TotalOf::SumOfShares,
     .rowField = kInsurableField,
     .percent = kEmployerSharePercent},
});

constexpr auto kAllTotals = [] {
    std::array<HeaderTotal, kHeaderTotals.size() + kTodaysTotals.size()> all{};
    std::size_t n = 0;
    for (const HeaderTotal& total : kHeaderTotals) all[n++] = total;
    for (const HeaderTotal& total : kTodaysTotals) all[n++] = total;
    return all;
}();

}  // namespace

// Without any amount overflowing; 128-bit division only for amounts no list column holds.
ListSum listShare(std::int64_t amount, int percent) {
    // 2^56 × 100 stays below 2^63, so for any percent up to 127 the product fits in 64 bits and
    // the 64-bit rounding path is used; only larger magnitudes go through 128 bits.
    constexpr std::int64_t kWithoutOverflow = std::int64_t{1} << 56;
    if (amount > -kWithoutOverflow && amount < kWithoutOverflow) return roundedRatio(amount, percent, 100);
    // The amount is widened before the multiply so the product itself is 128-bit; multiplying
    // first in 64 bits could wrap for amounts near the int64 limits.
    return divideRoundHalfEven128(static_cast<ListSum>(amount) * percent, 100);
}

// Hands out the header totals first, then today's totals, in the order kAllTotals concatenates
// them; the span refers to static storage and stays valid.
std::span<const HeaderTotal> headerTotals() { return kAllTotals; }

std::string listSumText(ListSum value) {
    // Zero needs its own case because the digit loop below would push nothing and return an empty
    // string.
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    while (value != 0) {
        // C++ remainder keeps the sign of the dividend, so a negative value yields negative
        // digits; each digit is negated instead of the whole value, which avoids overflowing on
        // the most negative __int128. Example: -123 pushes 3, 2, 1, then '-', and the reverse
        // gives "-123".
        const int digit = static_cast<int>(value % 10);
        digits.push_back(static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    // Digits are pushed least significant first, so the sign goes last and the reverse puts it in
    // front.
    if (negative) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

TotalsCounter::TotalsCounter(const ListTableReader& header, const ListTableReader& workers,
                             const BelongsToList& belongs) {
    // Gives -1 for an empty field name or a field that does not belong to the list, so an entry
    // with no header field is never counted.
    const auto columnOf = [&](const ListTableReader& reader, std::string_view field, ListTable table) {
        return field.empty() || !belongs(field, table) ? -1 : reader.column(field);
    };
    for (const HeaderTotal& total : headerTotals()) {
        // The counting starts at sum 0 with row and factor columns unset (-1); a total is kept
        // only when every column its kind needs is found.
        Counting counting{&total, columnOf(header, total.headerField, ListTable::Header), -1, -1, 0};
        if (counting.headerColumn < 0) continue;
        // A row count reads no row field, so its rowColumn stays -1.
        if (total.kind != TotalOf::RowCount) {
            counting.rowColumn = columnOf(workers, total.rowField, ListTable::Worker);
            if (counting.rowColumn < 0) continue;
        }
        if (total.kind == TotalOf::SumOfProducts) {
            counting.factorColumn = columnOf(workers, total.factorField, ListTable::Worker);
            if (counting.factorColumn < 0) continue;
        }
        m_totals.push_back(counting);
    }
}

void TotalsCounter::addRow(const ListTableReader& workers) {
    for (Counting& counting : m_totals) {
        // For a row count, rowColumn is -1; number(-1) returns an empty cell whose value is 0, and
        // the RowCount case ignores it anyway.
        const std::int64_t value = workers.number(counting.rowColumn).valueOrZero();
        switch (counting.total->kind) {
            case TotalOf::RowCount: counting.sum += 1; break;
            case TotalOf::Sum: counting.sum += value; break;
            case TotalOf::SumOfProducts:
                // The product is formed in 128 bits, so two large 64-bit values cannot wrap.
                counting.sum += static_cast<ListSum>(value) * workers.number(counting.factorColumn).valueOrZero();
                break;
            case TotalOf::SumOfShares: counting.sum += listShare(value, counting.total->percent); break;
        }
    }
}

// The stored values come from whatever header record the reader read last, so the caller must have
// read the header row first; an empty or non-numeric header value compares as 0.
std::vector<CountedTotal> TotalsCounter::result(const ListTableReader& header) const {
    std::vector<CountedTotal> counted;
    counted.reserve(m_totals.size());
    for (const Counting& counting : m_totals)
        counted.push_back({counting.total, counting.sum, header.number(counting.headerColumn).valueOrZero()});
    return counted;
}

}  // namespace editor
