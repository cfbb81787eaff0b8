// Support for the grid tests: a worker-like table in a real DBF file (NAME C(10), DD N(4),
// AMOUNT N(12)) opened through a table object, a window holding the grid beside another
// control, a row reader that counts how often the grid reads rows, and typing and clicking as
// a user does.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "dataset/data_source.h"
#include "dataset/dbf_table.h"
#include "grids/row_reader.h"
#include "support/typed_keys.h"
#include "table_fixture.h"

class QAbstractItemView;

namespace grids_test {

// Counts the row map's scans of the table (the whole of it, or a stretch of a long one) and the
// single-row reads.
struct ReadCounts {
    int scans = 0;
    int rowReads = 0;
};

std::unique_ptr<grids::RowReader> countingReader(dataset::DataSet& dataSet, ReadCounts& counts);

// The stored fields of a record of the test layout, trimmed; the deletion flag first.
struct StoredWorker {
    bool deleted;
    std::string name;
    std::string dd;
    std::string amount;
};
std::vector<StoredWorker> storedWorkers(const std::filesystem::path& path);

using test_support::typeText;
// A key press and release to the focus widget.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the centre of a cell of a view.
void clickCell(QAbstractItemView& view, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
QWidget* focusWidget();

// The errors a grid reported, as text.
struct ErrorLog {
    std::vector<std::string> messages;
    auto handler() {
        return [this](const std::exception& error) { messages.emplace_back(error.what()); };
    }
};

}  // namespace grids_test
