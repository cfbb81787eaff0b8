// Input hooks of the list's plain text and date fields.
#include "editor/list/typed_text.h"

#include "calendar/persian_date.h"
#include "codecs/code_page.h"
#include "codecs/persian_digits.h"
#include "dataset/field.h"
#include "dbf/dbf_globals.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

void setTypedText(dataset::Field& field, const std::string& typed) {
    field.setAsString(codecs::encodeCodePage(codecs::foldPersianDigits(typed), dbf::DbfGlobals::instance().ansiCodePage()));
}

std::optional<std::string> typedDateText(std::string_view typed) {
    const std::string text = codecs::foldPersianDigits(typed);
    if (trimBlanks(text).empty()) return text;
    if (isNoDateText(text)) return calendar::reformatPersianDate(kStoredDatePattern, std::string());
    if (!isPersianDateText(text)) return std::nullopt;
    std::string stored = calendar::reformatPersianDate(kStoredDatePattern, text);
    // A year typed with three digits ("099") stores as "0099…", which reads back through the
    // two-digit-year window as another year: such a date cannot be stored faithfully.
    if (!isPersianDateText(stored) || calendar::reformatPersianDate(kStoredDatePattern, stored) != stored)
        return std::nullopt;
    return stored;
}

std::string shownDateText(std::string_view stored) {
    constexpr std::size_t kStoredDateLength = 8;
    if (stored.size() != kStoredDateLength) return std::string(stored);
    for (const char c : stored)
        if (c < '0' || c > '9') return std::string(stored);
    std::string shown(stored.substr(0, 4));
    shown.append(1, '/').append(stored.substr(4, 2)).append(1, '/').append(stored.substr(6, 2));
    return shown;
}

}  // namespace editor
