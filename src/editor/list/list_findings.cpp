// The table of finding kinds and the making of findings.
#include "editor/list/list_findings.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "editor/list/list_layout.h"

namespace editor {

namespace {

using enum FindingKind;
using enum Severity;

// One entry per finding kind, listed in the enumeration's order. The errors come first, then the
// warnings, then the notes. Each entry holds its severity, its stable code and a message whose %1,
// %2 … fillIn replaces with the details a check passes.
constexpr auto kKinds = std::to_array<FindingKindInfo>({
    {HeaderMissing, Error, "header-missing", "سرليست هيچ رديفي ندارد"},
    {ListMonthInvalid, Error, "list-month-invalid", "ماه ليست %1 است؛ ماه بايد از 1 تا 12 باشد"},
    {NationalCodeMissing, Error, "national-code-missing", "كد ملي كارگر ايراني خالي است"},
    {NationalCodeInvalid, Error, "national-code-invalid", "كد ملي %1 اشتباه است"},
    {InsuranceNumberMissing, Error, "insurance-number-missing", "شماره بيمه خالي يا همه صفر است"},
    {DateInvalid, Error, "date-invalid", "%1 «%2» تاريخ درستي نيست"},
    {EndBeforeStart, Error, "end-before-start", "تاريخ ترك كار %1 پيش از تاريخ شروع بكار %2 است"},
    {StartAfterListMonth, Error, "start-after-list-month", "تاريخ شروع بكار %1 بعد از ماه ليست (%2/%3) است"},
    {BirthDateMissing, Error, "birth-date-missing", "تاريخ تولد خالي است"},
    {DaysOutOfRange, Error, "days-out-of-range", "كاركرد %1 روز است؛ كاركرد بايد از 0 تا %2 روز باشد"},
    {SexInvalid, Error, "sex-invalid", "جنسيت «%1» است؛ بايد «مرد» يا «زن» باشد"},
    {ForbiddenCharacter, Error, "forbidden-character", "%1 نويسه %2 دارد كه بيمه نمي پذيرد"},
    {DiffersFromHeader, Error, "differs-from-header", "%1 اين رديف «%2» است و در سرليست «%3»"},
    {NationalCodeRepeated, Error, "national-code-repeated", "كد ملي %1 در رديف %2 هم آمده است"},
    {InsuranceNumberRepeated, Error, "insurance-number-repeated", "شماره بيمه %1 در رديف %2 هم آمده است"},
    {InsurableTotalMismatch, Error, "insurable-total-mismatch",
     "جمع دستمزد و مزاياي مشمول %1 است، ولي دستمزد ماهانه و مزايا با هم %2 مي شوند"},
    {TotalBelowInsurable, Error, "total-below-insurable",
     "جمع دستمزد و مزاياي مشمول و غير مشمول %1 از جمع مشمول %2 كمتر است"},
    {HeaderTotalMismatch, Error, "header-total-mismatch", "%1 در سرليست %2 است، ولي رديف ها %3 مي شوند"},
    {JobCodeMissing, Error, "job-code-missing", "كد شغل خالي است"},
    {AmountNotANumber, Error, "amount-not-a-number", "%1 عدد نيست: «%2»"},
    {InsuredShareMismatch, Warning, "insured-share-mismatch", "سهم بيمه شده %1 است، ولي 7 درصد جمع مشمول %2 مي شود"},
    {MonthlyWageMismatch, Warning, "monthly-wage-mismatch",
     "دستمزد ماهانه %1 است، ولي دستمزد روزانه در %2 روز %3 مي شود"},
    {DailyWageBelowMinimum, Warning, "daily-wage-below-minimum",
     "دستمزد روزانه %1 از حداقل دستمزد روزانه سال %2 (%3 ريال) كمتر است"},
    {InsurableAboveCeiling, Warning, "insurable-above-ceiling",
     "جمع مشمول %1 از سقف %2 (هفت برابر حداقل دستمزد روزانه در %3 روز) بيشتر است"},
    {SpouseAboveBenefits, Warning, "spouse-above-benefits", "حق تاهل %1 از مزاياي ماهانه مشمول %2 بيشتر است"},
    {UnemploymentTotalMismatch, Warning, "unemployment-total-mismatch",
     "جمع بيمه بيكاري %1 است، ولي 3 درصد جمع مشمول رديف ها %2 مي شود؛ اگر كارگراني از بيمه بيكاري معاف اند، "
     "اين درست است"},
    {IssueDateBlank, Note, "issue-date-blank", "تاريخ صدور خالي است (بيمه مي پذيرد)"},
    {FatherNameBlank, Note, "father-name-blank", "نام پدر خالي است (بيمه مي پذيرد)"},
});

// Proves at compile time that entry i carries kind i. This is what lets findingKindInfo index the
// table by the enum's value. An entry moved or inserted out of order stops the build at the
// static_assert below.
constexpr bool tableFollowsTheEnumeration() {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(tableFollowsTheEnumeration(), "one line per finding kind, in the enumeration's order");

// Copies the pattern and puts the n-th detail in place of each %n, for n from 1 to 9. For example,
// "a %2 b %1" with {"x", "y"} gives "a y b x". A marker with no matching detail becomes nothing. A
// '%' not followed by 1–9 (including a trailing one) is copied as it is. Only one digit is read,
// so "%12" is detail 1 followed by "2".
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> details) {
    const std::vector<std::string_view> values(details);
    std::string text;
    text.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // '1' maps to index 0, so %1 is the first detail.
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) text.append(values[index]);
            // Skips the digit as well as the '%'.
            ++i;
            continue;
        }
        text.push_back(pattern[i]);
    }
    return text;
}

}  // namespace

std::string_view severityName(Severity severity) {
    switch (severity) {
        case Error: return "error";
        case Warning: return "warning";
        case Note: return "note";
    }
    // Reached only by a value outside the three enumerators, for example one cast from an integer.
    return "error";
}

// at() throws std::out_of_range for a kind past the table's end rather than reading beyond it.
const FindingKindInfo& findingKindInfo(FindingKind kind) { return kKinds.at(static_cast<std::size_t>(kind)); }

Finding makeFinding(FindingKind kind, std::optional<int> row, std::string_view field,
                    std::initializer_list<std::string_view> details) {
    const FindingKindInfo& info = findingKindInfo(kind);
    // code views the constexpr table, so it stays valid for as long as the Finding lives.
    // workerName is left empty here.
    return Finding{kind, info.severity, row, std::string(field), info.code, fillIn(info.message, details), {}};
}

// The worker table's declarations are searched before the header's, so a name declared in both
// gets the worker label. For a name neither declares, the returned view is the argument itself,
// and it is only valid while the caller's string lives.
std::string_view fieldLabel(std::string_view field) {
    for (const ListTable table : {ListTable::Worker, ListTable::Header}) {
        for (const ListFieldDecl& decl : listFieldDecls(table)) {
            if (decl.name == field) return decl.label;
        }
    }
    return field;
}

}  // namespace editor
