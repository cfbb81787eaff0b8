// The worker row rules: validation of codes and dates, normalisation of the sex, and the
// derivation of a row's amounts.
#include "editor/list/worker_row_rules.h"

#include <array>
#include <cstdint>
#include <string>

#include "calendar/persian_date.h"
#include "codecs/national_code.h"
#include "dataset/data_set.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_year.h"

namespace editor {

namespace {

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
});

std::int64_t amount(const dataset::DataSet& row, std::string_view name) { return row.fieldByName(name).asLargeInt(); }

void setAmount(dataset::DataSet& row, std::string_view name, std::int64_t value) {
    row.fieldByName(name).setAsLargeInt(value);
}

}  // namespace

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

bool isPersianDateText(std::string_view text) {
    try {
        return calendar::tryStrToPersianDate(text);
    } catch (const calendar::ConversionError&) {
        return false;
    }
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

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

void applySexRule(dataset::Field& field) {
    const std::string sex = field.displayText();
    if (sex == kSexFemale || sex == kSexMale) return;
    field.clear();
}

void applyDateRule(dataset::Field& field) {
    const std::string text = field.text();
    if (!trimBlanks(text).empty() && !isPersianDateText(text)) {
        field.clear();
        throw RowRuleError(std::string(kInvalidDate));
    }
    // An empty text is no date either: it is stored as the eight zero digits of "no date".
    field.setAsString(calendar::reformatPersianDate(kStoredDatePattern, text));
}

void applyMoneyRule(dataset::Field& field, dataset::DataSet& row, const MoneyRuleContext& context) {
    const dataset::Field& year = row.fieldByName("DSW_YY");
    const int monthLength = workerMonthLength(row.fieldByName("DSW_MM").asInteger(),
                                              listYear(year.isNull() ? std::nullopt : std::optional<int>(year.asInteger())));

    dataset::Field& days = row.fieldByName("DSW_DD");
    if (field.fieldName() == "DSW_DD") {
        if (days.asInteger() > monthLength) days.setAsInteger(monthLength);
        if (days.asInteger() < 0) days.setAsInteger(0);
    }

    const std::int64_t dayCount = days.asInteger();
    if (context.currentRecordIsNew) {
        // On a new row the daily wage leads.
        setAmount(row, "DSW_MAH", checkedMul(amount(row, "DSW_ROOZ"), dayCount));
    } else if (dayCount <= 0) {
        setAmount(row, "DSW_ROOZ", 0);
        setAmount(row, "DSW_MAH", 0);
    } else {
        // On an existing row the insured share leads: the insurable total follows from it, and
        // the daily wage from that total less the benefits.
        setAmount(row, "DSW_MASH", roundedRatio(amount(row, "DSW_BIME"), 100, kInsuredSharePercent));
        const std::int64_t wages = checkedSub(amount(row, "DSW_MASH"), amount(row, "DSW_MAZ"));
        setAmount(row, "DSW_ROOZ", divideRoundHalfEven(wages, dayCount));
        setAmount(row, "DSW_MAH", checkedMul(amount(row, "DSW_ROOZ"), dayCount));
    }
    setAmount(row, "DSW_MASH", checkedAdd(amount(row, "DSW_MAH"), amount(row, "DSW_MAZ")));
    setAmount(row, "DSW_TOTL", checkedAdd(amount(row, "DSW_MASH"), context.rowSnapshot.int64(kNonInsurableLine)));
    if (context.currentRecordIsNew)
        setAmount(row, "DSW_BIME", roundedRatio(amount(row, "DSW_MASH"), kInsuredSharePercent, 100));

    bookRowChange(context.header, row, context.headerSnapshot, context.rowSnapshot);
}

}  // namespace editor
