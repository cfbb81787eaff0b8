// The whole-list check: everything the insurer would reject in a list (errors), what it may
// accept but a clerk should look at (warnings), and what it accepts blank (notes), each finding
// with its worker row and field. One pass over the worker file, run to its end at once (the
// command-line tool) or a slice of rows at a time (the window, which must stay responsive); the
// memory it keeps grows with the list only by the national codes and insurance numbers it has
// seen, for finding the repeated ones. Findings go to a sink as they are found, so nothing else
// is kept either: worker rows in file order, the header's own fields before them and its totals
// after them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/list/list_findings.h"
#include "editor/list/list_layout.h"

namespace editor {

// The two files of a list, as full paths.
struct ListFiles {
    std::string headerPath;
    std::string workerPath;
};

enum class CheckScope {
    WholeList,     // every rule
    HeaderTotals,  // only whether the header's count and totals are what the rows add up to
};

class ListCheck {
public:
    using FindingSink = std::function<void(const Finding&)>;

    // A rule about a field that the layout lacks (or, for the columns of today's lists, that the
    // files lack) does not run.
    ListCheck(ListFiles files, ListLayout layout, CheckScope scope, FindingSink sink);
    ~ListCheck();
    ListCheck(const ListCheck&) = delete;
    ListCheck& operator=(const ListCheck&) = delete;

    // Checks up to `rows` more worker rows (the header before the first, its totals after the
    // last); true once the whole list is checked. When either file has changed since the check
    // began, what was found no longer holds: onRestart is told and the check begins again. The
    // files are open only while this runs. Raises the engine's errors for a file it cannot read.
    bool advance(int rows);
    // The whole check at once.
    void run();
    bool done() const;
    // Records of the worker file looked at so far, and in all (for showing progress).
    int recordsChecked() const;
    int recordCount() const;
    bool foundError() const;

    std::function<void()> onRestart;

private:
    struct Pass;
    void begin();
    ListFiles m_files;
    ListLayout m_layout;
    CheckScope m_scope;
    FindingSink m_sink;
    std::unique_ptr<Pass> m_pass;
    bool m_done = false;
    bool m_foundError = false;
};

// Checks the whole list and answers every finding, in order.
std::vector<Finding> checkList(const ListFiles& files, ListLayout layout, CheckScope scope = CheckScope::WholeList);

}  // namespace editor
