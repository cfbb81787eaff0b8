// What the user types into the list's text fields that are not Iran System text: the digits of a
// Persian keyboard become ASCII digits (code page 1256 has none of its own, so they would be
// stored as "?"), and a date is taken whole, before the field's width can cut it: "1399/01/15"
// has ten characters and the date fields eight.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dataset {
class Field;
}

namespace editor {

// Input hook of the plain text fields: the typed text with its digits folded, stored in the
// ANSI code page.
void setTypedText(dataset::Field& field, const std::string& typed);

// What a date field stores for the typed text: a date the calendar accepts as its eight digits
// yyyyMMdd, blank text as typed, the stored form of no date ("0000/00/00" too) as such; nothing
// for text that is no date. Never raises.
std::optional<std::string> typedDateText(std::string_view typed);

// How a stored date is shown to the clerk: eight digits yyyyMMdd as yyyy/MM/dd; any other text
// as it is.
std::string shownDateText(std::string_view stored);

}  // namespace editor
