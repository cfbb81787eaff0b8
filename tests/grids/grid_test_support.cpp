// Grid test support: counting reader, stored records, typing and clicking.
#include "grid_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <algorithm>

#include "dbf_test_files.h"

namespace grids_test {

namespace {

// Wraps the reader the grid would get for a data set. Each call is forwarded unchanged after
// bumping the shared counts: both kinds of scan count as scans, and readRow counts as a row read.
class CountingReader final : public grids::RowReader {
public:
    CountingReader(std::unique_ptr<grids::RowReader> inner, ReadCounts& counts) : m_inner(std::move(inner)), m_counts(counts) {}
    std::vector<int> visibleRecNos() override {
        ++m_counts.scans;
        return m_inner->visibleRecNos();
    }
    Stretch visibleRecNosAfter(int afterRecNo, std::size_t limit) override {
        ++m_counts.scans;
        return m_inner->visibleRecNosAfter(afterRecNo, limit);
    }
    bool readRow(int recNo, const std::function<void()>& read) override {
        ++m_counts.rowReads;
        return m_inner->readRow(recNo, read);
    }
    bool showsEveryLiveRow() const override { return m_inner->showsEveryLiveRow(); }

private:
    std::unique_ptr<grids::RowReader> m_inner;
    // This is a reference, so the counts object must outlive the reader.
    ReadCounts& m_counts;
};

// Only spaces are stripped, from both ends. A string of nothing but spaces gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::unique_ptr<grids::RowReader> countingReader(dataset::DataSet& dataSet, ReadCounts& counts) {
    return std::make_unique<CountingReader>(grids::rowReaderFor(dataSet), counts);
}

std::vector<StoredWorker> storedWorkers(const std::filesystem::path& path) {
    std::vector<StoredWorker> workers;
    for (const std::string& record : dataset_test::readDbfRecords(path)) {
        // Byte 0 of a raw record is the deletion flag ('*' means deleted). NAME then takes bytes 1
        // to 10, DD 11 to 14 and AMOUNT 15 to 26, matching the widths C(10), N(4) and N(12).
        workers.push_back({record[0] == '*', trimmed(record.substr(1, 10)), trimmed(record.substr(11, 4)),
                           trimmed(record.substr(15, 12))});
    }
    return workers;
}

QWidget* focusWidget() { return QApplication::focusWidget(); }

void pressKey(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // With no focus widget the key is dropped rather than sent anywhere.
    if (target == nullptr) return;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void clickCell(QAbstractItemView& view, int row, int column, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = view.model()->index(row, column);
    // The cell is scrolled into view first so that visualRect falls inside the viewport and the
    // click lands on the cell.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(index).center());
}

}  // namespace grids_test
