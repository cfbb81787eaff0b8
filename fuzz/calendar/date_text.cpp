// Fuzz target: the date parser on any text. It may answer or raise the conversion error, nothing
// else; a text it accepts as a date is a valid Persian date that formats and reads back.
#include "calendar/persian_date.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    calendar::PersianCalendar* persian = calendar::persianCalendar();
    try {
        double date = 0;
        if (persian->tryStrToDate(text, date)) {
            calendar::DateParts parts;
            persian->decodeDateFully(date, parts);
            if (!persian->isValidDate(parts.year, parts.month, parts.day)) __builtin_trap();
            double again = 0;
            const std::string written = persian->dateTimeToString("yyyy/mm/dd", date);
            if (!persian->tryStrToDate(written, again) || again != date) __builtin_trap();
        }
        calendar::strToPersianDateTimeDef(text);
        calendar::reformatPersianDate("yyyyMMdd", text);
    } catch (const calendar::ConversionError&) {
    }
    return 0;
}
