// The worker row rules: validation of codes and dates, normalisation of the sex; the table of
// which field runs which rule, and the rules' messages.
#include "editor/list/worker_row_rules.h"

#include <array>
#include <cstdint>
#include <string>

#include "calendar/persian_date.h"
#include "codecs/national_code.h"
#include "codecs/utf8.h"
#include "dataset/data_set.h"

namespace editor {

namespace {

// One line of the rule table: the exact field name and the rule that a change of it runs.
struct RuleEntry {
    std::string_view field;
    RowRule rule;
};

constexpr auto kRules = std::to_array<RuleEntry>({
    {"PER_NATCOD", RowRule::NationalCode},
    {"DSW_SEX", RowRule::Sex},
    {"DSW_SDATE", RowRule::Date},
    {"DSW_EDATE", RowRule::Date},
    {"DSW_IDATE", RowRule::Date},
    {"DSW_BDATE", RowRule::Date},
    {"DSW_DD", RowRule::Money},
    {"DSW_ROOZ", RowRule::Money},
    {"DSW_MAZ", RowRule::Money},
    {"DSW_BIME", RowRule::Money},
    {"DSW_TOTL", RowRule::Money},
    {"DSW_INC", RowRule::Money},
    {"DSW_SPOUSE", RowRule::Money},
});

}  // namespace

// A linear scan of kRules with exact, case-sensitive comparison: "DSW_SEX" gives Sex, while
// "dsw_sex" or a name not in the table gives None.
RowRule rowRuleFor(std::string_view fieldName) {
    for (const RuleEntry& entry : kRules) {
        if (entry.field == fieldName) return entry.rule;
    }
    return RowRule::None;
}

std::string valueDoesNotFit(std::string_view label, std::int64_t value, int width) {
    return std::to_string(value) + " در «" + std::string(label) + "» جا نمي شود؛ اين ستون " + std::to_string(width) +
           " رقم دارد";
}

std::string amountOutOfRange(std::string_view label) {
    return "«" + std::string(label) + "» بيش از اندازه بزرگ مي شود";
}

std::string totalBelowInsurable(std::string_view totalLabel, std::string_view insurableLabel) {
    return "«" + std::string(totalLabel) + "» نمي تواند از «" + std::string(insurableLabel) + "» كمتر باشد";
}

std::string characterNotHeld(char32_t character, std::string_view label) {
    std::string shown;
    codecs::appendUtf8(shown, character);
    return "حرف «" + shown + "» در «" + std::string(label) + "» با ايران سيستم نوشته نمي شود";
}

// The calendar's parse can throw a ConversionError for text it cannot read; that is turned into
// false so that every caller gets a plain yes or no.
bool isPersianDateText(std::string_view text) {
    try {
        return calendar::tryStrToPersianDate(text);
    } catch (const calendar::ConversionError&) {
        return false;
    }
}

// Slashes may stand anywhere, and any other character fails; exactly eight zeros must remain, so
// "0000/00/00" passes and "00/00/00" (six zeros) does not. Blank text counts zero zeros and is no
// date here, which is why callers test blank text on its own.
bool isNoDateText(std::string_view text) {
    int zeros = 0;
    for (const char c : trimBlanks(text)) {
        if (c == '0') ++zeros;
        else if (c != '/') return false;
    }
    return zeros == 8;
}

// The cast to unsigned char keeps the bytes of multibyte UTF-8 letters, all above 0x7F, from
// comparing as negative and being stripped as blanks.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// A blank code or a non-Iranian row passes untouched; an Iranian code that fails the check is
// cleared before the error is thrown, so the row does not keep it.
void applyNationalCodeRule(dataset::Field& field, const dataset::DataSet& row) {
    const std::string code = field.text();
    if (trimBlanks(code).empty()) return;
    // Only Iranians have national codes that the check knows; other codes are taken as given.
    const std::string nationality = row.fieldByName("DSW_NAT").displayText();
    if (trimBlanks(nationality) != kIranianNationality) return;
    if (codecs::isValidNationalCode(code, true)) return;
    field.clear();
    throw RowRuleError(std::string(kInvalidNationalCode));
}

// The display text is compared without trimming, so a sex with a stray blank is cleared too, and
// no error is raised.
void applySexRule(dataset::Field& field) {
    const std::string sex = field.displayText();
    if (sex == kSexFemale || sex == kSexMale) return;
    field.clear();
}

// Blank text and the no-date form both become the stored no-date value; a readable date is
// rewritten in kStoredDatePattern, so "1399/01/15" is stored as "13990115".
void applyDateRule(dataset::Field& field) {
    const std::string text = field.text();
    const bool noDate = trimBlanks(text).empty() || isNoDateText(text);
    if (!noDate && !isPersianDateText(text)) {
        field.clear();
        throw RowRuleError(std::string(kInvalidDate));
    }
    // An empty text is no date either: it is stored as the eight zero digits of "no date".
    field.setAsString(calendar::reformatPersianDate(kStoredDatePattern, noDate ? std::string() : text));
}

}  // namespace editor
