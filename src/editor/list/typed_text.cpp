// Input hooks of the list's plain text and date fields.
#include "editor/list/typed_text.h"

#include "calendar/persian_date.h"
#include "codecs/code_page.h"
#include "dataset/field.h"
#include "dbf/dbf_globals.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

std::string foldTypedDigits(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (i + 1 < utf8.size() && (lead == 0xDB || lead == 0xD9)) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            // U+06F0..U+06F9 is DB B0..DB B9, U+0660..U+0669 is D9 A0..D9 A9.
            const unsigned char zero = lead == 0xDB ? 0xB0 : 0xA0;
            if (next >= zero && next <= zero + 9) {
                result.push_back(static_cast<char>('0' + (next - zero)));
                ++i;
                continue;
            }
        }
        result.push_back(utf8[i]);
    }
    return result;
}

void setTypedText(dataset::Field& field, const std::string& typed) {
    field.setAsString(codecs::encodeCodePage(foldTypedDigits(typed), dbf::DbfGlobals::instance().ansiCodePage()));
}

std::optional<std::string> typedDateText(std::string_view typed) {
    const std::string text = foldTypedDigits(typed);
    if (trimBlanks(text).empty()) return text;
    if (!isPersianDateText(text)) return std::nullopt;
    return calendar::reformatPersianDate(kStoredDatePattern, text);
}

}  // namespace editor
