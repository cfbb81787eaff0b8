// What the list check finds: each finding with its severity, the worker row it is about (none for
// the header), the field, a stable code that tools and tests rely on, and the message the clerk
// reads. Every kind of finding is one line of a table: its code, its severity and its message,
// whose %1, %2 ... the check fills in.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

enum class Severity {
    Error,    // the insurer rejects the list
    Warning,  // the insurer may accept it; the clerk should look
    Note,     // accepted as it is; a clerk may want it filled
};

std::string_view severityName(Severity severity);

enum class FindingKind {
    HeaderMissing,
    ListMonthInvalid,
    NationalCodeMissing,
    NationalCodeInvalid,
    InsuranceNumberMissing,
    DateInvalid,
    EndBeforeStart,
    StartAfterListMonth,
    BirthDateMissing,
    DaysOutOfRange,
    SexInvalid,
    ForbiddenCharacter,
    DiffersFromHeader,
    NationalCodeRepeated,
    InsuranceNumberRepeated,
    InsurableTotalMismatch,
    TotalBelowInsurable,
    HeaderTotalMismatch,
    JobCodeMissing,
    AmountNotANumber,
    InsuredShareMismatch,
    MonthlyWageMismatch,
    DailyWageBelowMinimum,
    InsurableAboveCeiling,
    SpouseAboveBenefits,
    UnemploymentTotalMismatch,
    IssueDateBlank,
    FatherNameBlank,
};

struct FindingKindInfo {
    FindingKind kind;
    Severity severity;
    std::string_view code;
    std::string_view message;  // Persian, with %1 ... for the details
};

const FindingKindInfo& findingKindInfo(FindingKind kind);

struct Finding {
    FindingKind kind;
    Severity severity;
    std::optional<int> row;  // the worker's record number in the file, from 1; none for the header
    std::string field;       // empty when the finding is about no one field
    std::string_view code;
    std::string message;
    std::string workerName;  // first and family name as decoded, for showing the row
};

// A finding of that kind with its message filled in from details (%1 is the first).
Finding makeFinding(FindingKind kind, std::optional<int> row, std::string_view field,
                    std::initializer_list<std::string_view> details);

// The field's display label as the layouts declare it; the field name for a field they do not.
std::string_view fieldLabel(std::string_view field);

}  // namespace editor
