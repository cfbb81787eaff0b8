// The rules the list check holds each worker row to, and the header's own fields: identity and
// dates, days, the sex, texts the insurer cannot take, the fields that must equal the header's,
// repeated codes, and the row's amounts. Columns are found once, when a pass begins; a rule whose
// field the list lacks is left out then.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/list/forbidden_characters.h"
#include "editor/list/list_findings.h"
#include "editor/list/list_layout.h"
#include "editor/list/list_table_reader.h"
#include "editor/list/repeated_codes.h"

namespace editor {

using FindingReport = std::function<void(Finding&&)>;
// Whether a field belongs to the list: its layout has it and its file holds it.
using BelongsToList = std::function<bool(std::string_view field, ListTable table)>;

// The list's year and month as its header holds them, and what follows from them.
struct ListPeriod {
    std::optional<int> year;   // the full Persian year
    std::optional<int> month;  // 1 to 12; none for a month outside them
    int monthLength = 31;      // days a worker can have in the list's month
    std::int64_t rate = 0;     // DSK_RATE
};

// The header row's fields: its texts; answers the list's period.
ListPeriod checkHeaderRow(const ListTableReader& header, const BelongsToList& belongs, bool report,
                          const FindingReport& sink);

class WorkerRowChecks {
public:
    // header has its row read; workers is the worker file whose rows will be checked.
    WorkerRowChecks(const ListTableReader& header, const ListTableReader& workers, const BelongsToList& belongs,
                    const ListPeriod& period);

    // Holds the row the reader read last (record recNo) to every rule.
    void check(const ListTableReader& workers, int recNo, const FindingReport& sink);

private:
    struct TextColumn {
        std::string_view field;
        int column;
        bool iranSystem;
    };
    struct DateColumn {
        std::string_view field;
        int column;
        std::optional<FindingKind> ifBlank;
    };
    struct HeaderCopy {
        std::string_view field;
        int column;
        ValueKind kind;  // String or Int64
        std::string headerText;  // texts: trimmed
        std::optional<std::int64_t> headerNumber;
    };
    struct FilledColumn {
        std::string_view field;
        int column;
        FindingKind ifBlank;
        bool zerosAreBlank;
    };
    struct RepeatColumn {
        std::string_view field;
        int column;
        FindingKind kind;
        RepeatedCodes seen;
    };
    // Whether a short Iran System text decodes to one of some values. Such a column holds few
    // distinct texts (the sexes, the nationalities), so each is decoded once.
    class DecodedIs {
    public:
        DecodedIs(std::initializer_list<std::string_view> accepted) : m_accepted(accepted) {}
        bool operator()(std::string_view stored);
        // The stored text as decoded and trimmed.
        static std::string decoded(std::string_view stored);

    private:
        std::vector<std::string_view> m_accepted;
        std::vector<std::pair<std::string, bool>> m_seen;
    };
    // The columns of the row's days and amounts; -1 for one the list lacks.
    struct AmountColumns {
        int days = -1;
        int daily = -1;
        int seniority = -1;
        int monthly = -1;
        int benefits = -1;
        int insurable = -1;
        int total = -1;
        int insuredShare = -1;
        int spouse = -1;
    };

    int column(std::string_view field) const;
    void report(FindingKind kind, std::string_view field, std::initializer_list<std::string_view> details);
    void checkTexts(const ListTableReader& workers);
    void checkIdentity(const ListTableReader& workers);
    // Last, so that the look-ups asked for first have had time to arrive.
    void checkRepeats(const ListTableReader& workers, int recNo);
    void checkDates(const ListTableReader& workers);
    void checkAgainstHeader(const ListTableReader& workers);
    void checkAmounts(const ListTableReader& workers);

    ListPeriod m_period;
    std::optional<std::int64_t> m_minimumWage;
    std::vector<TextColumn> m_texts;
    std::vector<DateColumn> m_dates;
    std::vector<HeaderCopy> m_copies;
    std::vector<FilledColumn> m_filled;
    std::vector<RepeatColumn> m_repeats;
    AmountColumns m_amounts;
    // Columns of the texts the rules read; -1 for one the list lacks.
    int m_nationalCode = -1;
    int m_nationality = -1;
    int m_sex = -1;
    int m_firstName = -1;
    int m_familyName = -1;
    DecodedIs m_isIranian;
    DecodedIs m_isSex;
    ForbiddenBytes m_forbiddenShown;
    ForbiddenBytes m_forbiddenIranSystem;
    // A record the quick look passes has no forbidden character in any text.
    bool m_quickLook = false;
    // What the row's rules found, before the row's number and worker name go on.
    std::vector<Finding> m_found;
};

}  // namespace editor
