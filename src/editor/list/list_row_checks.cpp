// The row rules of the list check, and the header row's own fields.
#include "editor/list/list_row_checks.h"

#include <cstdio>

#include "calendar/persian_date.h"
#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "codecs/national_code.h"
#include "dbf/dbf_globals.h"
#include "editor/list/forbidden_characters.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_sums.h"
#include "editor/list/list_year.h"
#include "editor/list/minimum_wages.h"
#include "editor/list/typed_text.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

using enum FindingKind;

// Date fields; a blank date (or eight zeros) is no date, which some of them must not be.
struct DateRule {
    // The name must match the field's spelling in the worker file.
    std::string_view field;
    // The finding raised when the date is blank; with none, a blank date is allowed.
    std::optional<FindingKind> ifBlank;
};
// The start and end rows must use the same names as kStartDate and kEndDate, because checkDates
// picks them out by name for the order test.
constexpr DateRule kDateRules[] = {
    {"DSW_IDATE", IssueDateBlank},
    {"DSW_BDATE", BirthDateMissing},
    {"DSW_SDATE", std::nullopt},
    {"DSW_EDATE", std::nullopt},
};
constexpr std::string_view kStartDate = "DSW_SDATE";
constexpr std::string_view kEndDate = "DSW_EDATE";

// Fields that are reported when blank (an insurance number of zeros is as good as none).
struct FilledRule {
    // The field is named as in the worker file.
    std::string_view field;
    FindingKind ifBlank;
    // When true, a value made only of '0' characters counts as blank; only the insurance number
    // uses this.
    bool zerosAreBlank;
};
constexpr FilledRule kFilledRules[] = {
    {"DSW_ID1", InsuranceNumberMissing, true},
    {"DSW_JOB", JobCodeMissing, false},
    {"DSW_DNAME", FatherNameBlank, false},
};

// Codes no two workers may share.
struct RepeatRule {
    std::string_view field;
    FindingKind kind;
};
// The insurance number appears both here and in kFilledRules, so a row can get a missing finding
// for it, or a repeat finding, but not both: blank and all-zero values are skipped before the
// repeat test.
constexpr RepeatRule kRepeatRules[] = {
    {"PER_NATCOD", NationalCodeRepeated},
    {"DSW_ID1", InsuranceNumberRepeated},
};

constexpr std::string_view kNationalCode = "PER_NATCOD";
constexpr std::string_view kNationality = "DSW_NAT";
constexpr std::string_view kSex = "DSW_SEX";
constexpr std::string_view kFirstName = "DSW_FNAME";
constexpr std::string_view kFamilyName = "DSW_LNAME";
constexpr std::string_view kYearField = "DSW_YY";
constexpr std::string_view kListMonth = "DSK_MM";
constexpr std::string_view kListYear = "DSK_YY";
constexpr std::string_view kRate = "DSK_RATE";

// Holds a date read from an eight-character stored text.
struct StoredDate {
    enum class State { None, Valid, Invalid } state = State::None;
    int key = 0;  // yyyyMMdd as a number, for a valid date

    // Dropping the day gives a yyyyMM number. For example, 14020715 / 100 = 140207, which compares
    // directly with year * 100 + month.
    int yearMonth() const { return key / 100; }
};

StoredDate readStoredDate(std::string_view text) {
    text = trimBlanks(text);
    // A blank field and "00000000" both mean no date, so they are None and not Invalid.
    if (text.empty() || text == "00000000") return {};
    // Any other length is Invalid. For example, "1402715" with its seven characters is Invalid
    // even though every character is a digit.
    if (text.size() != 8) return {StoredDate::State::Invalid};
    int key = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return {StoredDate::State::Invalid};
        key = key * 10 + (c - '0');
    }
    // The digits split as yyyyMMdd. For example, 14020715 gives y = 1402, m = 7 and d = 15, and
    // the Persian calendar then judges whether that day exists.
    const int y = key / 10000;
    const int m = key / 100 % 100;
    const int d = key % 100;
    if (y < 1 || !calendar::isValidPersianDate(y, m, d)) return {StoredDate::State::Invalid};
    return {StoredDate::State::Valid, key};
}

// An empty text also answers true. Callers test for emptiness first wherever that matters.
bool isAllZeros(std::string_view text) { return text.find_first_not_of('0') == std::string_view::npos; }

// The code page is read from the dbf globals on each call, so it is never cached here.
unsigned shownCodePage() { return dbf::DbfGlobals::instance().ansiCodePage(); }

// Stored bytes of a text field that is not Iran System, as the window shows them.
std::string shown(std::string_view stored) { return codecs::decodeCodePage(trimBlanks(stored), shownCodePage()); }

// A cell that is not a number becomes an empty detail, so the finding shows nothing for it.
std::string numberText(const NumberCell& cell) { return cell.isNumber() ? std::to_string(cell.value) : std::string(); }

std::string text(ListSum value) { return listSumText(value); }

std::string dateText(std::string_view stored) { return shownDateText(trimBlanks(stored)); }

// The number is turned back into its eight stored digits so that it is shown exactly like a stored
// date.
std::string dateText(int key) { return dateText(std::to_string(key)); }

}  // namespace

ListPeriod checkHeaderRow(const ListTableReader& header, const BelongsToList& belongs, bool report,
                          const FindingReport& sink) {
    // A field outside the list's header gets column -1, so the period and report steps below treat
    // it the same way as a column the file lacks.
    const auto columnOf = [&](std::string_view field) {
        return belongs(field, ListTable::Header) ? header.column(field) : -1;
    };
    ListPeriod period;
    const NumberCell year = header.number(columnOf(kListYear));
    // The year is bounded before it is narrowed to int. listYear then gives the full year, or
    // leaves the period's year unset.
    if (year.isNumber() && year.value >= 0 && year.value < 100'000) period.year = listYear(static_cast<int>(year.value));
    const NumberCell month = header.number(columnOf(kListMonth));
    // Any month outside 1 to 12 leaves the month unset, which later turns off every rule that
    // needs the list's month.
    if (month.isNumber() && month.value >= 1 && month.value <= 12) period.month = static_cast<int>(month.value);
    // With no valid month, the month length is worked out as if the month were 1, so the days rule
    // still has a limit.
    period.monthLength = workerMonthLength(period.month.value_or(1), period.year);
    period.rate = header.number(columnOf(kRate)).valueOrZero();
    // When report is false, the caller only wants the period; no findings are produced.
    if (!report) return period;

    // The invalid-month finding is raised only when the header really has the month field. A
    // missing field is not reported.
    if (columnOf(kListMonth) >= 0 && !period.month)
        sink(makeFinding(ListMonthInvalid, std::nullopt, kListMonth, {numberText(month)}));
    const ForbiddenBytes shownText = ForbiddenBytes::ofCodePage(shownCodePage());
    const ForbiddenBytes iranSystemText = ForbiddenBytes::ofIranSystem();
    // Every declared header field that is a text column here is scanned with the forbidden set
    // that matches its encoding. Only the first forbidden character found is reported for each
    // field.
    for (const ListFieldDecl& decl : listFieldDecls(ListTable::Header)) {
        const int column = columnOf(decl.name);
        if (column < 0 || !header.isTextColumn(column)) continue;
        const ForbiddenBytes& forbidden = decl.iranSystem ? iranSystemText : shownText;
        if (const std::optional<std::string> found = forbidden.firstIn(header.text(column)))
            sink(makeFinding(ForbiddenCharacter, std::nullopt, decl.name, {decl.label, *found}));
    }
    return period;
}

WorkerRowChecks::WorkerRowChecks(const ListTableReader& header, const ListTableReader& workers,
                                 const BelongsToList& belongs, const ListPeriod& period)
    : m_period(period),
      m_isIranian({kIranianNationality}),
      m_isSex({kSexMale, kSexFemale}),
      m_forbiddenShown(ForbiddenBytes::ofCodePage(shownCodePage())),
      m_forbiddenIranSystem(ForbiddenBytes::ofIranSystem()) {
    // Every column is looked up once, here. A rule whose field is absent from the list never gets
    // an entry, so check() does no lookups per row.
    const auto columnOf = [&](std::string_view field) {
        return belongs(field, ListTable::Worker) ? workers.column(field) : -1;
    };
    for (const ListFieldDecl& decl : listFieldDecls(ListTable::Worker)) {
        const int column = columnOf(decl.name);
        if (column >= 0 && workers.isTextColumn(column)) m_texts.push_back({decl.name, column, decl.iranSystem});
    }
    for (const DateRule& rule : kDateRules) {
        const int column = columnOf(rule.field);
        if (column >= 0) m_dates.push_back({rule.field, column, rule.ifBlank});
    }
    for (const CopiedFromHeader& copy : kCopiedFromHeader) {
        const int column = columnOf(copy.rowField);
        // A header copy is made only when both the row field and its header field belong to the
        // list.
        const int headerColumn = belongs(copy.headerField, ListTable::Header) ? header.column(copy.headerField) : -1;
        if (column < 0 || headerColumn < 0) continue;
        // Whether values are compared as text or as numbers depends on the header column's type,
        // not on the row column's type.
        HeaderCopy entry{copy.rowField, column, header.isTextColumn(headerColumn) ? ValueKind::String : ValueKind::Int64,
                         {}, {}};
        if (entry.kind == ValueKind::String) {
            entry.headerText = std::string(trimBlanks(header.text(headerColumn)));
        } else if (const NumberCell value = header.number(headerColumn); value.isNumber()) {
            entry.headerNumber = value.value;
        }
        m_copies.push_back(std::move(entry));
    }
    for (const FilledRule& rule : kFilledRules) {
        const int column = columnOf(rule.field);
        if (column >= 0) m_filled.push_back({rule.field, column, rule.ifBlank, rule.zerosAreBlank});
    }
    for (const RepeatRule& rule : kRepeatRules) {
        const int column = columnOf(rule.field);
        if (column < 0) continue;
        m_repeats.push_back({rule.field, column, rule.kind, {}});
        // The seen-codes store is sized for every record of the worker file before any row is
        // read.
        m_repeats.back().seen.reserve(static_cast<std::size_t>(workers.recordCount()));
    }
    // Each amount field that does not belong gets -1, and every amount rule tests for its columns
    // before it runs.
    m_amounts = AmountColumns{columnOf("DSW_DD"),  columnOf("DSW_ROOZ"), columnOf("DSW_INC"),
                              columnOf("DSW_MAH"), columnOf("DSW_MAZ"),  columnOf("DSW_MASH"),
                              columnOf("DSW_TOTL"), columnOf("DSW_BIME"), columnOf("DSW_SPOUSE")};
    m_nationalCode = columnOf(kNationalCode);
    // These four look in m_texts, which was filled above, so they must come after that loop. A
    // field that belongs but is not a text column gets -1 here, and the rule that reads it is
    // skipped.
    m_nationality = column(kNationality);
    m_sex = column(kSex);
    m_firstName = column(kFirstName);
    m_familyName = column(kFamilyName);
    // The minimum wage is needed only when the year is known. Without a year, the wage-floor and
    // ceiling rules never run.
    if (m_period.year) m_minimumWage = minimumDailyWage(*m_period.year);
    // The record-wide quick look is used only if both forbidden sets allow it. Otherwise, every
    // text column is scanned on every row.
    m_quickLook = m_forbiddenShown.coveredByQuickLook() && m_forbiddenIranSystem.coveredByQuickLook();
}

// This searches only the text columns found in the constructor, one after another.
int WorkerRowChecks::column(std::string_view field) const {
    for (const TextColumn& text : m_texts) {
        if (text.field == field) return text.column;
    }
    return -1;
}

bool WorkerRowChecks::DecodedIs::operator()(std::string_view stored) {
    // A text already seen answers from memory, compared in its stored, undecoded bytes.
    for (const auto& [seen, accepted] : m_seen) {
        if (seen == stored) return accepted;
    }
    const std::string text = decoded(stored);
    bool accepted = false;
    // The decoded, trimmed text is accepted when it equals any of the accepted values exactly.
    for (std::string_view value : m_accepted) accepted = accepted || text == value;
    // A column of many distinct texts is no column of a few values; it is decoded every time.
    constexpr std::size_t kMostRemembered = 32;
    if (m_seen.size() < kMostRemembered) m_seen.emplace_back(std::string(stored), accepted);
    return accepted;
}

std::string WorkerRowChecks::DecodedIs::decoded(std::string_view stored) {
    return std::string(trimBlanks(codecs::iranSystemToUnicode(stored)));
}

void WorkerRowChecks::check(const ListTableReader& workers, int recNo, const FindingReport& sink) {
    // The findings of the previous row are cleared first, because m_found only holds one row's
    // findings at a time.
    m_found.clear();
    // The repeat look-ups for this row's codes are requested before the other rules run. The
    // values are trimmed just as checkRepeats will trim them.
    for (const RepeatColumn& repeat : m_repeats) repeat.seen.prefetch(trimBlanks(workers.text(repeat.column)));
    checkTexts(workers);
    checkIdentity(workers);
    checkDates(workers);
    checkAgainstHeader(workers);
    checkAmounts(workers);
    checkRepeats(workers, recNo);
    // A row with no findings returns here, so clean rows never pay for decoding names.
    if (m_found.empty()) return;

    // The names are decoded only for a row that has something to show.
    std::string name;
    // The first name and family name are each decoded from Iran System. Blank parts are skipped,
    // and the parts are joined with a single space.
    for (const int part : {m_firstName, m_familyName}) {
        if (part < 0) continue;
        const std::string value = DecodedIs::decoded(workers.text(part));
        if (value.empty()) continue;
        if (!name.empty()) name.push_back(' ');
        name.append(value);
    }
    // Row number and worker name go onto each finding only now, because report() makes findings
    // without them. Each finding is moved into the sink.
    for (Finding& finding : m_found) {
        finding.row = recNo;
        finding.workerName = name;
        sink(std::move(finding));
    }
}

void WorkerRowChecks::report(FindingKind kind, std::string_view field, std::initializer_list<std::string_view> details) {
    m_found.push_back(makeFinding(kind, std::nullopt, field, details));
}

void WorkerRowChecks::checkTexts(const ListTableReader& workers) {
    // When the quick look finds no candidate byte anywhere in the record, no text column is
    // scanned.
    if (m_quickLook && !mayHoldForbiddenBytes(workers.record())) return;
    for (const TextColumn& text : m_texts) {
        const ForbiddenBytes& forbidden = text.iranSystem ? m_forbiddenIranSystem : m_forbiddenShown;
        if (const std::optional<std::string> found = forbidden.firstIn(workers.text(text.column)))
            report(ForbiddenCharacter, text.field, {fieldLabel(text.field), *found});
    }
}

void WorkerRowChecks::checkIdentity(const ListTableReader& workers) {
    // Only an Iranian worker's national code has a check digit the insurer knows.
    if (m_nationalCode >= 0 && m_nationality >= 0 && m_isIranian(workers.text(m_nationality))) {
        const std::string_view code = trimBlanks(workers.text(m_nationalCode));
        if (code.empty()) {
            report(NationalCodeMissing, kNationalCode, {});
        } else if (!codecs::isValidNationalCode(code, true)) {
            report(NationalCodeInvalid, kNationalCode, {shown(code)});
        }
    }
    for (const FilledColumn& filled : m_filled) {
        const std::string_view value = trimBlanks(workers.text(filled.column));
        // A blank value, or for the insurance number a value of zeros only, raises that rule's
        // missing finding, with no details.
        if (value.empty() || (filled.zerosAreBlank && isAllZeros(value))) report(filled.ifBlank, filled.field, {});
    }
    // The sex finding shows the decoded text that was not accepted.
    if (m_sex >= 0 && !m_isSex(workers.text(m_sex)))
        report(SexInvalid, kSex, {DecodedIs::decoded(workers.text(m_sex))});
}

void WorkerRowChecks::checkRepeats(const ListTableReader& workers, int recNo) {
    for (RepeatColumn& repeat : m_repeats) {
        const std::string_view value = trimBlanks(workers.text(repeat.column));
        // Blank and all-zero codes are never treated as repeats, so workers without a code do not
        // all match each other.
        if (value.empty() || isAllZeros(value)) continue;
        // The finding's details carry the earlier row number that firstRowOf answers.
        if (const std::optional<int> first = repeat.seen.firstRowOf(value, recNo))
            report(repeat.kind, repeat.field, {shown(value), std::to_string(*first)});
    }
}

void WorkerRowChecks::checkDates(const ListTableReader& workers) {
    StoredDate start;
    StoredDate end;
    for (const DateColumn& date : m_dates) {
        const std::string_view stored = workers.text(date.column);
        const StoredDate value = readStoredDate(stored);
        // An invalid date is reported even for fields that may be blank, and the stored text is
        // shown as written.
        if (value.state == StoredDate::State::Invalid) {
            report(DateInvalid, date.field, {fieldLabel(date.field), dateText(stored)});
        } else if (value.state == StoredDate::State::None && date.ifBlank) {
            report(*date.ifBlank, date.field, {});
        }
        // The start and end values are remembered as each date is read, for the two rules below.
        if (date.field == kStartDate) start = value;
        if (date.field == kEndDate) end = value;
    }
    const bool bothValid = start.state == StoredDate::State::Valid && end.state == StoredDate::State::Valid;
    // yyyyMMdd numbers order the same way as the dates they hold. For example, an end of 14020301
    // against a start of 14020415 is reported.
    if (bothValid && end.key < start.key)
        report(EndBeforeStart, kEndDate, {dateText(end.key), dateText(start.key)});
    // A start in a later month than the list's is reported. For example, a start of 14020715 has
    // yearMonth 140207, which is greater than 1402 * 100 + 6 for a list of month 6 in 1402.
    if (start.state == StoredDate::State::Valid && m_period.year && m_period.month &&
        start.yearMonth() > *m_period.year * 100 + *m_period.month) {
        char month[8];
        // The month is zero-padded to two digits, for example 7 becomes "07". The buffer easily
        // holds any int month.
        std::snprintf(month, sizeof month, "%02d", *m_period.month);
        report(StartAfterListMonth, kStartDate, {dateText(start.key), std::to_string(*m_period.year), month});
    }
}

void WorkerRowChecks::checkAgainstHeader(const ListTableReader& workers) {
    for (const HeaderCopy& copy : m_copies) {
        if (copy.kind == ValueKind::String) {
            const std::string_view value = trimBlanks(workers.text(copy.column));
            // Both sides are trimmed before they are compared, the header text once in the
            // constructor and the row text here.
            if (value != copy.headerText)
                report(DiffersFromHeader, copy.field, {fieldLabel(copy.field), shown(value), shown(copy.headerText)});
            continue;
        }
        const NumberCell cell = workers.number(copy.column);
        const std::optional<std::int64_t> value = cell.isNumber() ? std::optional(cell.value) : std::nullopt;
        // Two missing numbers compare equal, so a row without a number matches a header without
        // one.
        bool same = value == copy.headerNumber;
        // A year means the same whether it is stored with two digits or four.
        if (copy.field == kYearField && value && copy.headerNumber && !same) {
            const auto asYear = [](std::int64_t stored) {
                return stored >= 0 && stored < 100'000 ? listYear(static_cast<int>(stored)) : std::nullopt;
            };
            // Both values must map to a full year, and to the same one. If either one fails to
            // map, the year still counts as different.
            same = asYear(*value).has_value() && asYear(*value) == asYear(*copy.headerNumber);
        }
        if (!same) {
            report(DiffersFromHeader, copy.field,
                   {fieldLabel(copy.field), value ? std::to_string(*value) : std::string(),
                    copy.headerNumber ? std::to_string(*copy.headerNumber) : std::string()});
        }
    }
}

void WorkerRowChecks::checkAmounts(const ListTableReader& workers) {
    const AmountColumns& c = m_amounts;
    const auto amount = [&](int column, std::string_view field) -> ListSum {
        const NumberCell cell = workers.number(column);
        // A cell that is not a number is reported, and is then counted as zero, so the rules below
        // still run on it.
        if (cell.kind == NumberCell::Kind::NotANumber)
            report(AmountNotANumber, field, {fieldLabel(field), shown(workers.text(column))});
        return cell.valueOrZero();
    };
    const ListSum days = amount(c.days, "DSW_DD");
    // The daily wage used here includes the seniority amount DSW_INC, and so does the minimum-wage
    // rule below.
    const ListSum daily = amount(c.daily, "DSW_ROOZ") + amount(c.seniority, "DSW_INC");
    const ListSum monthly = amount(c.monthly, "DSW_MAH");
    const ListSum benefits = amount(c.benefits, "DSW_MAZ");
    const ListSum insurable = amount(c.insurable, "DSW_MASH");
    const ListSum total = amount(c.total, "DSW_TOTL");
    const ListSum insuredShare = amount(c.insuredShare, "DSW_BIME");
    const ListSum spouse = amount(c.spouse, "DSW_SPOUSE");

    // Days must fall within 0 to the list month's length. For example, with a 31-day month, 32
    // days is reported.
    if (c.days >= 0 && (days < 0 || days > m_period.monthLength))
        report(DaysOutOfRange, "DSW_DD", {text(days), std::to_string(m_period.monthLength)});
    // Insurable pay must equal monthly pay plus benefits exactly, with no tolerance.
    if (c.insurable >= 0 && c.monthly >= 0 && c.benefits >= 0 && insurable != monthly + benefits)
        report(InsurableTotalMismatch, "DSW_MASH", {text(insurable), text(monthly + benefits)});
    if (c.total >= 0 && c.insurable >= 0 && total < insurable)
        report(TotalBelowInsurable, "DSW_TOTL", {text(total), text(insurable)});

    if (c.insuredShare >= 0 && c.insurable >= 0) {
        // The expected share is taken from the insurable cell afresh, counting a non-number as
        // zero. The stored share must equal it exactly.
        const ListSum expected = listShare(workers.number(c.insurable).valueOrZero(), kInsuredSharePercent);
        if (insuredShare != expected) report(InsuredShareMismatch, "DSW_BIME", {text(insuredShare), text(expected)});
    }
    if (c.monthly >= 0 && c.daily >= 0 && c.days >= 0) {
        // The daily wage is often a rounded share of the month: each day may be a rial out.
        const ListSum expected = daily * days;
        const ListSum apart = monthly > expected ? monthly - expected : expected - monthly;
        // The tolerance is one rial per day. For example, a daily wage of 100000 over 30 days
        // expects 3000000, so 3000025 passes and 3000031 is reported. With zero days there is no
        // tolerance at all.
        if (apart > (days > 0 ? days : 0))
            report(MonthlyWageMismatch, "DSW_MAH", {text(monthly), text(days), text(expected)});
    }
    // Both rules here need a known year's minimum wage and a positive number of days.
    if (m_minimumWage && days > 0) {
        if (c.daily >= 0 && daily < *m_minimumWage) {
            report(DailyWageBelowMinimum, "DSW_ROOZ",
                   {text(daily), std::to_string(*m_period.year), std::to_string(*m_minimumWage)});
        }
        // The ceiling scales with the days worked: kInsurableCeilingMultiple times the daily
        // minimum wage times the days.
        const ListSum ceiling = ListSum{kInsurableCeilingMultiple} * *m_minimumWage * days;
        if (c.insurable >= 0 && insurable > ceiling)
            report(InsurableAboveCeiling, "DSW_MASH", {text(insurable), text(ceiling), text(days)});
    }
    // The spouse amount may not exceed the benefits, as both are read from this row.
    if (c.spouse >= 0 && c.benefits >= 0 && spouse > benefits)
        report(SpouseAboveBenefits, "DSW_SPOUSE", {text(spouse), text(benefits)});
}

}  // namespace editor
