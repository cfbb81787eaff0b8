// Window test support: sample copies, the independent reader, the window and the user's hands.
#include "window_test_support.h"

#include "codecs/iran_system.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/vertical_data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace editor::test {

namespace {

// Runs the command through the shell with popen and gathers all of its standard output. It throws
// when the command cannot start, and also when pclose reports a nonzero exit status, so a failing
// script stops the test instead of handing back partial JSON.
std::string runReader(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    char buffer[4096];
    // Reads in chunks of up to 4096 bytes until fread returns 0, which happens at end of output or
    // on a read error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("the reader failed: " + command);
    return output;
}

// Wraps text in single quotes for the shell, so spaces and non-ASCII letters stay inside one
// argument. Each embedded single quote closes the quoting, adds an escaped quote and reopens it.
// For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace

// Passes the folder and both file names to the script as separate quoted arguments. Json::parse
// throws if the output is not valid JSON.
Json readStoredList(const std::string& folder, const std::string& headerName, const std::string& workerName) {
    const std::string script = std::string(TARNWELL_SOURCE_DIR) + "/tests/editor/read_list_files.py";
    return Json::parse(runReader("/usr/bin/python3 " + quoted(script) + " " + quoted(folder) + " " +
                                 quoted(headerName) + " " + quoted(workerName)));
}

std::string differences(const Json& actual, const Json& expected) {
    // Json::diff(expected, actual) gives the patch that turns expected into actual. dump() writes
    // it on one line, so equal values give "[]".
    return Json::diff(expected, actual).dump();
}

void reactivate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    // ADD_FAILURE records the failure and lets the test go on, and settle still runs.
    if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window never became active again";
    settle();
}

std::string checkTotals(const std::string& folder, const std::string& headerName, const std::string& workerName) {
    const std::string script = std::string(TARNWELL_SOURCE_DIR) + "/tests/editor/list/check_list_totals.py";
    // Each path is plain concatenation of folder and file name, so folder must already end with a
    // path separator.
    std::string output = runReader("/usr/bin/python3 " + quoted(script) + " totals " + quoted(folder + headerName) +
                                   " " + quoted(folder + workerName) + " 0");
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

Json storedText(const std::string& bytes) {
    // Latin-1 decoding maps each byte to the code point of the same value, one character per byte.
    // The result is then encoded as UTF-8 for the JSON string. For example, the single byte 0xE9
    // becomes U+00E9, stored as two UTF-8 bytes.
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toUtf8().toStdString();
}

// Encodes the text with the Iran System codec, then shows the resulting bytes in the same per-byte
// way as storedText.
Json storedIranSystem(const char* utf8) { return storedText(codecs::unicodeToIranSystem(utf8)); }

// The temporary folder is created under that fixed name. std::filesystem::copy_file throws if a
// sample file is missing or if the copy already exists.
SampleList::SampleList(const std::string& sample) : m_folder("ليست مهر") {
    const std::filesystem::path from = std::filesystem::path(TARNWELL_SOURCE_DIR) / "samples" / sample;
    for (const char* name : {"DSKKAR00.DBF", "DSKWOR00.DBF"})
        std::filesystem::copy_file(from / name, std::filesystem::path(m_folder.file(name)));
}

OpenWindow::OpenWindow(const std::string& listFile)
    : m_window(std::make_unique<EditorWindow>(QString::fromStdString(listFile))) {
    // Both grids are found by object name. If either is missing, the constructor throws before the
    // window is ever shown.
    m_workers = m_window->findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
    m_header = m_window->findChild<grids::VerticalDataGrid*>(QStringLiteral("sdbgK"));
    if (m_workers == nullptr || m_header == nullptr) throw std::runtime_error("the window has no sdbgW or sdbgK");
    m_window->show();
    // With no window manager offscreen, activation is requested explicitly and then awaited, so
    // that keyboard input reaches the window.
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get())) ADD_FAILURE() << "the editor window never became active";
    settle();
}

OpenWindow::~OpenWindow() = default;

dataset::DataSet& OpenWindow::workerTable() const {
    // Returns the dataset behind the worker grid's data source, and throws instead of returning a
    // null reference when none is bound.
    dataset::DataSet* table = m_workers->dataSource()->dataSet();
    if (table == nullptr) throw std::runtime_error("no worker table is bound");
    return *table;
}

// Starts the peer program that TARNWELL_LIST_PEER names.
PeerProgram::PeerProgram() : test_support::PeerProcess(TARNWELL_LIST_PEER) {}

int columnOf(const grids::DataGrid& grid, const char* field) {
    const int column = grid.columnIndex(QString::fromLatin1(field));
    // A negative index fails the expectation, but it is still returned, so callers go on with an
    // invalid column.
    EXPECT_GE(column, 0) << field;
    return column;
}

void clickCell(grids::DataGrid& grid, int row, const char* field) {
    const int column = columnOf(grid, field);
    // Frozen columns are drawn in their own view on top of the main one, so the click goes to the
    // view that actually shows the column.
    grids::DataGridView* view = grid.isFrozenColumn(column) ? grid.frozenView() : grid.view();
    const QModelIndex index = grid.model()->index(row, column);
    // Settling before scrollTo lets pending layout run. Settling after it makes visualRect reflect
    // the new scroll position before the click at the cell's centre.
    settle();
    view->scrollTo(index);
    settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void clickHeaderValue(grids::VerticalDataGrid& grid, const char* field) {
    // The vertical grid has one row per field, and column 1 of that row is the value.
    const QModelIndex index = grid.model()->index(grid.fieldRowIndex(QString::fromLatin1(field)), 1);
    settle();
    grid.scrollTo(index);
    settle();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(index).center());
}

void pressKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keys go to whatever widget has the focus, as real keystrokes would. When no widget has it,
    // the failure is recorded and no key is sent.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        ADD_FAILURE() << "no widget has the focus";
        return;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void settle() {
    // Three passes also run events that handlers posted during an earlier pass.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void fillCell(grids::DataGrid& grid, const char* field, const char* utf8) {
    // Uses the grid's current row, so the cell filled is in the row the user is already on.
    clickCell(grid, grid.currentRow(), field);
    typeText(QString::fromUtf8(utf8));
    // Return commits the typed text to the cell.
    pressKey(Qt::Key_Return);
}

void PrintTo(const SeenBox& box, std::ostream* out) {
    *out << "box \"" << box.title.toStdString() << "\": \"" << box.message.toStdString() << "\" answered \"" << box.answer
         << "\"";
}

BoxAnswerer::BoxAnswerer() : m_timer(std::make_unique<QTimer>()) {
    // The timer fires from the event loop, including the nested loop of a modal exec. That lets a
    // box be answered while the code that raised it is still blocked.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
    m_timer->start(10);
}

// Stops the timer first, so no poll runs while the member queues are being destroyed.
BoxAnswerer::~BoxAnswerer() { m_timer->stop(); }

std::vector<SeenBox> BoxAnswerer::takeSeen() {
    // Swapping leaves m_seen empty, so each box is returned by only one call.
    std::vector<SeenBox> seen;
    seen.swap(m_seen);
    return seen;
}

void BoxAnswerer::poll() {
    // Guards against a nested poll while a box is still being answered.
    if (m_answering) return;
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // A message box is recognised by a child widget named "Message". Any other dialog is handled
    // as one to be driven.
    const bool messageBox = box->findChild<QWidget*>(QStringLiteral("Message")) != nullptr;
    // While a driver's handler runs, its own dialog is the active modal widget and is left alone.
    // Message boxes it raises still get answered.
    if (!messageBox && m_driving) return;  // the dialog being driven
    // Only the front driver is matched. A dialog with another name falls through and is recorded
    // and answered as a box.
    if (!messageBox && !m_drivers.empty() && box->objectName() == m_drivers.front().first) {
        // Driven from the event loop, not from this timer (which does not fire again while its
        // own handler runs): a box the dialog raises meanwhile is answered by the next poll.
        m_driving = true;
        // The handler is moved into the deferred call. QPointer makes the call skip the handler if
        // the dialog has been deleted before it runs. m_driving is cleared whichever way the call
        // goes.
        QTimer::singleShot(0, [this, box = QPointer<QDialog>(box), handler = std::move(m_drivers.front().second)] {
            if (box) handler(*box);
            m_driving = false;
        });
        m_drivers.pop_front();
        return;
    }
    m_answering = true;
    const auto* message = box->findChild<QWidget*>(QStringLiteral("Message"));
    // The message is read from the "text" property of the Message widget, and is empty when there
    // is no such widget.
    SeenBox seen{box->windowTitle(), message != nullptr ? message->property("text").toString() : QString(), {}};
    QPushButton* push = nullptr;
    if (!m_answers.empty()) {
        seen.answer = m_answers.front();
        m_answers.pop_front();
        // The button is looked up by object name equal to the queued answer, such as "Yes".
        push = box->findChild<QPushButton*>(QString::fromStdString(seen.answer));
    }
    m_seen.push_back(seen);
    if (push != nullptr) {
        QTest::mouseClick(push, Qt::LeftButton);
    } else {
        // With no answer queued, or no button of that name, the box is rejected. It is still
        // recorded, with the queued name or an empty answer.
        box->reject();
    }
    m_answering = false;
}

}  // namespace editor::test
