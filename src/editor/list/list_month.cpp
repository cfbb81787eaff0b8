// The month after a list's month.
#include "editor/list/list_month.h"

#include <cstdio>
#include <stdexcept>

#include "calendar/persian_calendar.h"
#include "editor/list/list_year.h"

namespace editor {

namespace {

constexpr int kMonthsPerYear = 12;
constexpr int kTwoDigitYears = 100;

}  // namespace

int fullListYear(int storedYear) { return listYear(storedYear).value_or(storedYear); }

StoredListMonth followingListMonth(StoredListMonth month) {
    // Out-of-range months are refused rather than wrapped.
    if (month.month < 1 || month.month > kMonthsPerYear) throw std::invalid_argument("a list's month is 1 to 12");
    // Months 1 to 11 leave the stored year as it is: {3, 5} becomes {3, 6}.
    if (month.month < kMonthsPerYear) return {month.year, month.month + 1};
    // Only a stored year from 0 to 99 counts as two-digit. The next year is worked out on the full
    // year and then written back in the stored form.
    const bool twoDigits = month.year >= 0 && month.year < kTwoDigitYears;
    const int next = fullListYear(month.year) + 1;
    return {twoDigits ? storedListYear(next, 2) : next, 1};
}

std::string listMonthFolderName(int fullYear, int month) {
    char name[32];
    // Zero-padded, so 1404 and 8 give "1404-08".
    std::snprintf(name, sizeof name, "%04d-%02d", fullYear, month);
    return name;
}

std::string_view persianMonthName(int month) {
    // Built once, on the first call.
    static const calendar::FormatSettings settings = calendar::persianFormatSettings();
    // An out-of-range month gives an empty view instead of an index.
    if (month < 1 || month > kMonthsPerYear) return {};
    return settings.longMonthNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace editor
