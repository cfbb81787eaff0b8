// A list's month and the month after it. A list stores its year as clerks' programs write it,
// in two digits (3 for 1403) or four; the month after keeps the form of the list it follows, so
// that next month's list reads as this month's did.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// Year and month as a list stores them.
struct StoredListMonth {
    int year = 0;
    int month = 0;
    bool operator==(const StoredListMonth&) const = default;
};

// The month after: month + 1, or the first month of the next year after the twelfth (Esfand),
// that year stored in the form of the given one (99 is followed by 0, 1399 by 1400). The year of
// a two-digit list is read as listYear() reads it. The month must be 1 to 12.
StoredListMonth followingListMonth(StoredListMonth month);

// The full Persian year of a stored list year (see listYear); the year as given when it has no
// reading.
int fullListYear(int storedYear);

// The name of the folder a list of that month is offered in: "1404-08".
std::string listMonthFolderName(int fullYear, int month);

// The Persian name of month 1 to 12 ("فروردين" ...).
std::string_view persianMonthName(int month);

}  // namespace editor
