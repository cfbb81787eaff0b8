// The list check's pass over the files: the header first, then the worker rows a slice at a
// time, then the header's totals against what the rows added up to.
#include "editor/list/list_check.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "editor/list/list_arithmetic.h"
#include "editor/list/list_row_checks.h"
#include "editor/list/list_sums.h"
#include "editor/list/list_table_reader.h"

namespace editor {

namespace {

// What tells that a file was written to: its size and its time of last change.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool operator==(const FileStamp&) const = default;
};

// The errors are dropped. A missing file gives file_size's error value and the earliest file time,
// a stamp that equals itself, so a file that stays missing does not restart the check.
FileStamp stampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    stamp.written = std::filesystem::last_write_time(path, error);
    return stamp;
}

// The header row is the first live record of the header file.
bool readHeaderRow(ListTableReader& header) {
    // Record numbers start at 1. A record for which read answers false is passed over.
    for (int recNo = 1; recNo <= header.recordCount(); ++recNo) {
        if (header.read(recNo)) return true;
    }
    return false;
}

}  // namespace

// One pass of the check: what it keeps from one slice to the next.
struct ListCheck::Pass {
    FileStamp headerStamp;
    FileStamp workerStamp;
    bool begun = false;
    std::optional<ListPeriod> period;
    // This is set only for the whole-list scope. The header-totals scope only counts.
    std::optional<WorkerRowChecks> rows;
    std::optional<TotalsCounter> totals;
    int nextRecNo = 1;
    // This is fixed when the pass begins. Records appended later are not read unless the changed
    // stamps restart the pass.
    int recordCount = 0;
};

ListCheck::ListCheck(ListFiles files, ListLayout layout, CheckScope scope, FindingSink sink)
    : m_files(std::move(files)), m_layout(layout), m_scope(scope), m_sink(std::move(sink)) {}

ListCheck::~ListCheck() = default;

void ListCheck::begin() {
    // A fresh Pass drops everything counted so far. The done and error flags start over with it.
    m_pass = std::make_unique<Pass>();
    m_pass->headerStamp = stampOf(m_files.headerPath);
    m_pass->workerStamp = stampOf(m_files.workerPath);
    m_done = false;
    m_foundError = false;
}

bool ListCheck::advance(int rows) {
    if (m_done) return true;
    // The stamps are compared on every call, before any reading. Findings already sent stay with
    // the sink, and the restarted pass sends them again.
    if (m_pass && (stampOf(m_files.headerPath) != m_pass->headerStamp ||
                   stampOf(m_files.workerPath) != m_pass->workerStamp)) {
        m_pass.reset();
        if (onRestart) onRestart();
    }
    if (!m_pass) begin();
    Pass& pass = *m_pass;

    // The readers are local, so each slice opens the files anew. Only nextRecNo carries the
    // position from one slice to the next.
    ListTableReader header(m_files.headerPath);
    ListTableReader workers(m_files.workerPath);
    const BelongsToList belongs = [layout = m_layout](std::string_view field, ListTable table) {
        return layoutHasField(layout, table, field);
    };
    const FindingReport report = [this](Finding&& finding) {
        // The error flag is set before the sink sees the finding.
        if (finding.severity == Severity::Error) m_foundError = true;
        m_sink(finding);
    };
    const bool wholeList = m_scope == CheckScope::WholeList;

    // This runs once per pass. A header file with no live record ends the check with that single
    // finding and no totals.
    if (!pass.begun) {
        pass.begun = true;
        pass.recordCount = workers.recordCount();
        if (!readHeaderRow(header)) {
            report(makeFinding(FindingKind::HeaderMissing, std::nullopt, {}, {}));
            m_done = true;
            return true;
        }
        pass.period = checkHeaderRow(header, belongs, wholeList, report);
        if (wholeList) pass.rows.emplace(header, workers, belongs, *pass.period);
        pass.totals.emplace(header, workers, belongs);
    }

    // Only live rows count against `rows`, while nextRecNo also steps past dead records. Example:
    // a slice of 100 with 5 deleted records in range reads 105 records.
    for (int checked = 0; checked < rows && pass.nextRecNo <= pass.recordCount; ++pass.nextRecNo) {
        if (!workers.read(pass.nextRecNo)) continue;
        ++checked;
        pass.totals->addRow(workers);
        if (pass.rows) pass.rows->check(workers, pass.nextRecNo, report);
    }
    // The position is kept for the next call.
    if (pass.nextRecNo <= pass.recordCount) return false;

    // The header reader was opened in this call, and on later slices it has read nothing yet, so
    // the header row must be read again before its totals are compared.
    readHeaderRow(header);
    for (const CountedTotal& total : pass.totals->result(header)) {
        if (!total.differs()) continue;
        const std::string_view field = total.total->headerField;
        // Totals that include every row are always reported. The others are reported only for the
        // whole-list scope with the rate at 30, so the header-totals scope never reports them.
        if (!total.total->mayLeaveRowsOut) {
            report(makeFinding(FindingKind::HeaderTotalMismatch, std::nullopt, field,
                               {fieldLabel(field), std::to_string(total.stored), listSumText(total.counted)}));
        } else if (wholeList && pass.period->rate == kRateWithUnemployment) {
            report(makeFinding(FindingKind::UnemploymentTotalMismatch, std::nullopt, field,
                               {std::to_string(total.stored), listSumText(total.counted)}));
        }
    }
    // From here on, advance answers true at once without comparing stamps, so a file changed after
    // the end does not restart the check.
    m_done = true;
    return true;
}

void ListCheck::run() {
    // With int's largest count, a single call normally reads every row.
    while (!advance(std::numeric_limits<int>::max())) {
    }
}

bool ListCheck::done() const { return m_done; }

// This count includes the dead records passed over, so it moves in step with recordCount.
int ListCheck::recordsChecked() const { return m_pass ? m_pass->nextRecNo - 1 : 0; }

int ListCheck::recordCount() const { return m_pass ? m_pass->recordCount : 0; }

bool ListCheck::foundError() const { return m_foundError; }

std::vector<Finding> checkList(const ListFiles& files, ListLayout layout, CheckScope scope) {
    std::vector<Finding> findings;
    // The sink copies each finding into a vector that outlives the check within this function.
    ListCheck check(files, layout, scope, [&](const Finding& finding) { findings.push_back(finding); });
    check.run();
    return findings;
}

}  // namespace editor
