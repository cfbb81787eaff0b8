// What the window tests share: a sample list copied into a temporary folder, the two files as
// python3-dbfread reads them, the real editor window on that list, and typing, clicking and
// answering boxes as a user does.
#pragma once

#include "editor/editor_window.h"
#include "support/peer_process.h"
#include "support/typed_keys.h"
#include "temp_folder.h"

#include <nlohmann/json.hpp>

#include <QDialog>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace grids {
class DataGrid;
class VerticalDataGrid;
}  // namespace grids

namespace editor::test {

using Json = nlohmann::json;

// The two files of a list as read by python3-dbfread: "header" and "workers" (arrays of records,
// field name to value) and "deleted_workers" (rows still marked deleted in the file).
Json readStoredList(const std::string& folder, const std::string& headerName = "DSKKAR00.DBF",
                    const std::string& workerName = "DSKWOR00.DBF");

// How actual differs from expected, as a JSON patch ("[]" when they are equal), so that a
// failure names the fields that differ instead of printing two whole lists.
std::string differences(const Json& actual, const Json& expected);

// Makes the window active again after a box closed (offscreen, no window manager does it), so
// that keys reach the control that had the focus.
void reactivate(QWidget& window);

// What the list layer's independent checker says of the pair: "consistent" when the header's
// count and totals are the sums over the worker rows and no row is left marked deleted.
std::string checkTotals(const std::string& folder, const std::string& headerName = "DSKKAR00.DBF",
                        const std::string& workerName = "DSKWOR00.DBF");

// Stored bytes as the reader shows them (one character per byte), for comparing with its records.
Json storedText(const std::string& bytes);
// Display text as an Iran System field stores it.
Json storedIranSystem(const char* utf8);

// A committed sample list (samples/layout1 or samples/layout0) copied into a temporary folder.
class SampleList {
public:
    explicit SampleList(const std::string& sample);
    std::string folder() const { return m_folder.folder(); }
    std::string workerFile() const { return m_folder.file("DSKWOR00.DBF"); }
    std::string headerFile() const { return m_folder.file("DSKKAR00.DBF"); }

private:
    TempFolder m_folder;
};

// The real window on a list file, shown and active, with its two grids.
class OpenWindow {
public:
    explicit OpenWindow(const std::string& listFile);
    ~OpenWindow();
    EditorWindow& window() { return *m_window; }
    grids::DataGrid& workers() const { return *m_workers; }
    grids::VerticalDataGrid& header() const { return *m_header; }
    // The worker table the grid shows (its state tells an edit or insert in progress).
    dataset::DataSet& workerTable() const;

private:
    std::unique_ptr<EditorWindow> m_window;
    grids::DataGrid* m_workers = nullptr;
    grids::VerticalDataGrid* m_header = nullptr;
};

// A second program holding a list file: the list tests' peer (one command a line, "ok" or
// "error ..." back), started with fork and exec and ended when this goes.
class PeerProgram : public test_support::PeerProcess {
public:
    PeerProgram();
};

// Model column of a field in the worker grid (fails the test when there is none).
int columnOf(const grids::DataGrid& grid, const char* field);
// Clicks a cell of the worker grid in whichever view shows it (frozen columns lie on top).
void clickCell(grids::DataGrid& grid, int row, const char* field);
// Clicks the value cell of a header row.
void clickHeaderValue(grids::VerticalDataGrid& grid, const char* field);
using test_support::typeText;
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Lets posted layout and paint events run.
void settle();
// Clicks a cell of the current row, types the text and presses Enter, as a user fills a cell.
void fillCell(grids::DataGrid& grid, const char* field, const char* utf8);

// A message box that came up, and the button that answered it ("" when it was closed unasked).
struct SeenBox {
    QString title;
    QString message;
    std::string answer;
    bool operator==(const SeenBox&) const = default;
};
using SeenBoxes = std::vector<SeenBox>;

// gtest prints a box as its title, message and answer.
void PrintTo(const SeenBox& box, std::ostream* out);

// Watches for the message boxes the window raises and answers each from a queue of button names
// ("Yes", "No", "OK"), as the user would click them. A box nobody expected is closed and recorded
// all the same, so that an unexpected error display fails the test instead of hanging it.
class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    void expect(const char* button) { m_answers.push_back(button); }
    // A dialog that is no message box (found by its object name) is handed to the next of these
    // handlers, which fills and closes it as the user would; it is not counted as a box seen.
    void drive(const QString& dialogName, std::function<void(QDialog&)> handler) {
        m_drivers.push_back({dialogName, std::move(handler)});
    }
    std::size_t undriven() const { return m_drivers.size(); }
    // Every box seen since the last call, in order.
    std::vector<SeenBox> takeSeen();
    // Boxes still expected but not yet seen.
    std::size_t pending() const { return m_answers.size(); }

private:
    void poll();
    std::unique_ptr<QTimer> m_timer;
    std::deque<std::string> m_answers;
    std::deque<std::pair<QString, std::function<void(QDialog&)>>> m_drivers;
    std::vector<SeenBox> m_seen;
    bool m_answering = false;
    bool m_driving = false;
};

}  // namespace editor::test
