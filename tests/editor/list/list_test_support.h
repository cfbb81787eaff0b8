// What the list tests share: a temporary folder with a generated list in it, a recorder standing
// in for the window's grids, the second program that holds a list file, and the independent
// check of the header against the worker file by python3-dbfread.
#pragma once

#include <string>
#include <vector>

#include "editor/list/list_check.h"
#include "editor/list/list_document.h"
#include "editor/list/list_generator.h"
#include "support/peer_process.h"
#include "support/temp_folder.h"

namespace editor::test {

using test_support::TempFolder;

// The grid calls the document made, in order, as text ("worker-column DSW_BDATE shown" ...).
class GridRecorder : public ListGrids {
public:
    void setWorkerColumnVisible(std::string_view fieldName, bool visible) override;
    void setHeaderRowVisible(std::string_view fieldName, bool visible) override;
    void focusWorkerColumn(std::string_view fieldName) override;
    std::vector<std::string> calls;
};

// The second program (list_peer), one command and one answer at a time.
class PeerProcess : public test_support::PeerProcess {
public:
    PeerProcess();
};

// What python3-dbfread reads from the pair: "consistent" when the header's count and totals
// equal the sums recomputed from the worker file and no row is left marked deleted, else one
// line per difference. With a DSK_RATE other than 30, DSK_BIC must still be expectedBic.
std::string checkTotalsIndependently(const std::string& folder, long long expectedBic = 0,
                                     const std::string& headerName = "DSKKAR00.DBF",
                                     const std::string& workerName = "DSKWOR00.DBF");

// What python3-dbfread reads of a pair before and after a change: "consistent" when every total of
// the header after is the header before plus what the change did to the rows, else one line per
// difference.
std::string checkChangeIndependently(const std::string& before, const std::string& after,
                                     const std::string& headerName = "DSKKAR00.DBF",
                                     const std::string& workerName = "DSKWOR00.DBF");

// Next month's list as tests/editor/list/expect_next_month.py works it out from the source with
// python3-dbfread and its own reading of the bytes, beside the one made: "carried C left L part P"
// on the first line, then "same" or one line per difference.
std::string expectNextMonthIndependently(const ListFiles& source, int sourceFullYear, const ListFiles& made);

// A table's version and language-driver bytes and its columns (name, type, width, decimals), one
// a line, as python3-dbfread reads them.
std::string storedColumns(const std::string& path);

// One field of one stored row as python3-dbfread reads it (latin-1 text, numbers in decimal);
// row counts from 0 among the live rows.
std::string readStoredValue(const std::string& path, int row, const std::string& field);

// What one of the tests' Python scripts (run with Debian's python3) printed; script is a path
// under tests/ ("editor/read_list_files.py").
std::string runPythonScript(const std::string& script, const std::vector<std::string>& arguments);

// The bytes of text python3-dbfread read as Latin-1 (one character a byte).
std::string latin1Bytes(const std::string& utf8);

// The file's bytes.
std::string fileBytes(const std::string& path);

// A generated list of the given layout and size in the folder, opened by the document.
void openGeneratedList(ListDocument& document, const TempFolder& folder, const SampleListOptions& options);

// The list written to the folder (its header totals made the sums of its rows) and opened.
void openList(ListDocument& document, const TempFolder& folder, ListContents list,
              ListLayout layout = ListLayout::Layout1);

// The folder of a fixture under tests/fixtures (or $TARNWELL_FIXTURES).
std::string fixtureFolder(const std::string& name);

// Copies the table files of a fixture (list-1404-template-layout ...) into the folder, writable.
void copyFixture(const TempFolder& folder, const std::string& name);

// Gives a new worker row a value in every required field that has none, as a user would type it.
void typeRequiredFields(dataset::DataSet& worker);

// A valid national code, for rows typed by the tests.
inline constexpr const char* kValidNationalCode = "0013542419";

}  // namespace editor::test
