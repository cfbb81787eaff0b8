// The year a list means by the year it stores. Lists written since 1400 keep their year in a
// two-digit numeric column (DSK_YY, DSW_YY of width 2), so 3 is 1403, not 1303; older lists keep
// four digits. Every rule that needs a list's year (month lengths, the check, next month's list)
// reads it through listYear(), and "today" through a clock the tests can set.
#pragma once

#include <optional>
#include <string_view>

namespace editor {

// Today's date value (whole days) as the list rules see it: the local date, or the one a
// ScopedListToday put in.
double listToday();

// The Persian year of listToday().
int currentPersianYear();
// Its month, 1 to 12.
int currentPersianMonth();

// While alive, listToday() answers `today` (a date value); the previous clock comes back after.
class ScopedListToday {
public:
    explicit ScopedListToday(double today);
    ~ScopedListToday();
    ScopedListToday(const ScopedListToday&) = delete;
    ScopedListToday& operator=(const ScopedListToday&) = delete;

private:
    std::optional<double> m_previous;
};

// The full Persian year a stored list year stands for. A blank (null) year is no year. 0–99 is a
// year of the current Persian century unless that lies more than a year ahead of today, then of
// the previous one (in 1405: 0–6 are 1400–1406, 7–99 are 1307–1399). Years of three or four
// digits are taken as they are; a negative year is no year.
std::optional<int> listYear(std::optional<int> storedYear);

// Whether the field keeps a list's year (DSK_YY, DSW_YY).
bool isListYearField(std::string_view fieldName);

// A year as a list column of `width` digits stores it: a full year typed into a two-digit column
// keeps its last two digits (1404 → 4); a wider column keeps the year as given.
int storedListYear(int year, int width);

}  // namespace editor
