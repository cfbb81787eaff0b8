// The legal minimum daily wage of each Persian year, which the list check holds a worker's daily
// wage against (and seven times which, per day worked, is the ceiling of the insurable wage).
// The figures are data: a year missing from the table is a year the check has no minimum for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace editor {

struct MinimumDailyWage {
    int year;                   // Persian calendar, four digits
    std::int64_t rialsPerDay;
};

// Every year the table knows, oldest first.
std::span<const MinimumDailyWage> minimumDailyWages();

// The minimum daily wage of a full Persian year, or nothing for a year the table lacks.
std::optional<std::int64_t> minimumDailyWage(int year);

// The insurable wage above which no premium is owed: this many minimum daily wages per day.
inline constexpr int kInsurableCeilingMultiple = 7;

}  // namespace editor
