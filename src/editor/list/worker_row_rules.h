// The rules a committed change of a worker field runs: the national code, the dates and the sex
// are checked or normalised, and a money change derives the row's amounts and books the header.
// Which rule a field runs is a table keyed by the exact field name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>


namespace dataset {
class DataSet;
class Field;
}  // namespace dataset

namespace editor {

enum class RowRule { None, NationalCode, Sex, Date, Money };

// The rule a change of the named field runs; None for a field no rule watches.
RowRule rowRuleFor(std::string_view fieldName);

// A value the rules refuse; the message is the user's.
class RowRuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kInvalidNationalCode = "شماره ملي اشتباه است";
inline constexpr std::string_view kInvalidDate = "تاريخ اشتباه است";
// The nationality whose national codes are checked, and the one a new row starts with.
inline constexpr std::string_view kIranianNationality = "ايراني";
inline constexpr std::string_view kSexFemale = "زن";
inline constexpr std::string_view kSexMale = "مرد";
// A number the list's column cannot hold: "{value} در «{label}» جا نمي شود؛ اين ستون {width} رقم دارد".
std::string valueDoesNotFit(std::string_view label, std::int64_t value, int width);
// An amount that would leave the range of any number the list can hold.
std::string amountOutOfRange(std::string_view label);
// A total typed below the insurable total it includes.
std::string totalBelowInsurable(std::string_view totalLabel, std::string_view insurableLabel);
// Text for an Iran System field with a character the character set has no glyph for.
std::string characterNotHeld(char32_t character, std::string_view label);

// How a date field stores its date.
inline constexpr std::string_view kStoredDatePattern = "yyyyMMdd";

// Whether the calendar takes the text as a date. A short text that the calendar must read as a
// year and cannot ("ab") is no date either: it must not slip into the row as typed.
bool isPersianDateText(std::string_view text);

// Whether the text is the stored form of no date, eight zero digits (separators between them as
// the grid shows it, "0000/00/00", allowed): what the date rule stores for a blank date.
bool isNoDateText(std::string_view text);

// The text with blanks and control characters removed from both ends.
std::string_view trimBlanks(std::string_view text);

// An Iranian worker's national code must pass the check; the field is emptied otherwise.
void applyNationalCodeRule(dataset::Field& field, const dataset::DataSet& row);
// Only the two sexes stay; anything else empties the field without a word.
void applySexRule(dataset::Field& field);
// A date is stored as eight digits yyyyMMdd; one that is not a date empties the field.
void applyDateRule(dataset::Field& field);

}  // namespace editor
