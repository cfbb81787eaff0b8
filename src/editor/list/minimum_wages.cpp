// The minimum daily wages, one line a year.
//
// Source: the yearly minimum-wage resolutions of Iran's Supreme Labour Council (شوراي عالي كار),
// as the Social Security Organisation applies them to the monthly lists: the daily figure for
// workers on the minimum wage, in rials. A new year's resolution adds one line here.
#include "editor/list/minimum_wages.h"

#include <array>

namespace editor {

namespace {

constexpr auto kMinimumDailyWages = std::to_array<MinimumDailyWage>({
    {1401, 1'393'250},
    {1402, 1'769'428},
    {1403, 2'388'728},
    {1404, 3'463'656},
});

}  // namespace

std::span<const MinimumDailyWage> minimumDailyWages() { return kMinimumDailyWages; }

std::optional<std::int64_t> minimumDailyWage(int year) {
    for (const MinimumDailyWage& entry : kMinimumDailyWages) {
        if (entry.year == year) return entry.rialsPerDay;
    }
    return std::nullopt;
}

}  // namespace editor
