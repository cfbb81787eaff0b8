// The shared Persian calendar and the date functions on it. The calendar lives until static
// destruction; from then on no function creates a new one, and each answers as for bad input.
#include "calendar/persian_date.h"

#include <atomic>
#include <memory>

namespace calendar {
namespace {

// Set by the destructor of the function-local SharedCalendar, so persianCalendar returns null
// instead of a destroyed object.
std::atomic<bool> g_shutDown{false};  // trivially destructible: readable during static destruction

struct SharedCalendar {
    std::unique_ptr<PersianCalendar> calendar = std::make_unique<PersianCalendar>();
    ~SharedCalendar() { g_shutDown = true; }
};

constexpr int kTwoDigitYearBase = 1300;

}  // namespace

PersianCalendar* persianCalendar()
{
    if (g_shutDown) return nullptr;
    // Created on the first call; C++ makes this initialisation thread-safe.
    static SharedCalendar shared;
    return shared.calendar.get();
}

bool isPersianLeapYear(int year)
{
    const PersianCalendar* calendar = persianCalendar();
    if (!calendar) return false;
    // For example, 99 becomes 1399; 0, negative values and 100 or more pass through unchanged.
    if (year >= 1 && year <= 99) year += kTwoDigitYearBase;
    return calendar->isLeapYear(year);
}

bool isValidPersianDate(int y, int m, int d)
{
    const PersianCalendar* calendar = persianCalendar();
    return calendar && calendar->isValidDate(y, m, d);
}

bool tryStrToPersianDate(std::string_view text)
{
    const PersianCalendar* calendar = persianCalendar();
    double date;
    // The parsed value is discarded; only whether the text is a date is reported.
    return calendar && calendar->tryStrToDate(text, date);
}

void encodePersianDate(int y, int m, int d, double& date)
{
    // The encode result is ignored, so a rejected date leaves `date` as the caller set it.
    if (const PersianCalendar* calendar = persianCalendar()) calendar->tryEncodeDate(y, m, d, date);
}

double persianDateOrDefault(int y, int m, int d)
{
    double date = kNoPersianDate;
    // Validating first means kNoPersianDate is returned for a bad date.
    if (isValidPersianDate(y, m, d)) encodePersianDate(y, m, d, date);
    return date;
}

double strToPersianDateTimeDef(std::string_view text)
{
    const PersianCalendar* calendar = persianCalendar();
    double value;
    if (calendar && calendar->tryStrToDateTime(text, value)) return value;
    return kNoPersianDate;
}

int persianDaysInMonth(int y, int m)
{
    const PersianCalendar* calendar = persianCalendar();
    return calendar ? calendar->daysInAMonth(y, m) : 0;
}

std::string formatPersianDateTime(std::string_view pattern, double value)
{
    const PersianCalendar* calendar = persianCalendar();
    // The value 0, which is 30 Dec 1899, counts as no date entered.
    if (value == 0 || !calendar) return {};
    return calendar->dateTimeToString(pattern, value);
}

std::string reformatPersianDate(std::string_view pattern, std::string_view text)
{
    // Text that does not parse becomes kNoPersianDate, and that value is then formatted.
    return formatPersianDateTime(pattern, strToPersianDateTimeDef(text));
}

}  // namespace calendar
