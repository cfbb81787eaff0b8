// Reading a list's stored year, and the clock that says which century "now" is.
#include "editor/list/list_year.h"

#include <algorithm>

#include "calendar/date_value.h"
#include "calendar/persian_date.h"

namespace editor {

namespace {

// The list rules run on the window's one thread; the override is a test's, never the program's.
std::optional<double> g_today;

constexpr int kYearsPerCentury = 100;

// The answer says whether the year is a leap year; a date out of reach leaves the parts zero.
calendar::DateParts todaysParts() {
    calendar::DateParts parts{};
    if (const calendar::PersianCalendar* persian = calendar::persianCalendar()) persian->decodeDateFully(listToday(), parts);
    return parts;
}

}  // namespace

double listToday() { return g_today ? *g_today : calendar::todayLocal(); }

int currentPersianYear() { return todaysParts().year; }

int currentPersianMonth() { return std::max(1, todaysParts().month); }

ScopedListToday::ScopedListToday(double today) : m_previous(g_today) { g_today = today; }

ScopedListToday::~ScopedListToday() { g_today = m_previous; }

std::optional<int> listYear(std::optional<int> storedYear) {
    if (!storedYear || *storedYear < 0) return std::nullopt;
    if (*storedYear >= kYearsPerCentury) return storedYear;
    const int thisYear = currentPersianYear();
    const int inThisCentury = thisYear / kYearsPerCentury * kYearsPerCentury + *storedYear;
    if (inThisCentury > thisYear + 1) return inThisCentury - kYearsPerCentury;
    return inThisCentury;
}

bool isListYearField(std::string_view fieldName) { return fieldName == "DSK_YY" || fieldName == "DSW_YY"; }

int storedListYear(int year, int width) {
    if (width <= 2 && year >= kYearsPerCentury) return year % kYearsPerCentury;
    return year;
}

}  // namespace editor
