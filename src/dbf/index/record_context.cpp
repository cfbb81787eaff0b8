// The default clock of record contexts: the local date.
#include "dbf/index/record_context.h"

#include "dbf/index/julian_date.h"

#include <ctime>

namespace dbf::index {

JulianDay RecordContext::today() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return julianDayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(kBlankDate);
}

}  // namespace dbf::index
