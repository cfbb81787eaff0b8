// Following the dataset: which notification changes which rows, and how the row map is kept
// in step without reading the table again.
#include "grids/record_table_model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <utility>

#include "dataset/data_set.h"
#include "dataset/field.h"
#include "grids/cell_text.h"
#include "grids/guarded.h"
#include "grids/row_marker.h"

namespace grids {

using namespace dataset;

namespace {

// Rows of display texts kept at most; a screenful is a few dozen.
constexpr int kCachedRows = 512;
// Rows of a long list's row map read before its first screen: many screenfuls, a blink to read.
constexpr std::size_t kFirstRows = 2048;

bool isEditing(DataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace

// The default factory gives each activated dataset its row reader; a null factory or a null reader
// leaves the model showing the current record alone.
RecordTableModel::RecordTableModel(QObject* parent) : QAbstractTableModel(parent), m_readerFactory(rowReaderFor) {}

RecordTableModel::~RecordTableModel() {
    // Stop hearing the dataset before the members go.
    DataLink::setDataSource(nullptr);
}

// Binding the same source again is ignored, so the views are not reset for nothing; any other
// source resets the whole model through reload().
void RecordTableModel::setDataSource(DataSource* source) {
    if (source == DataLink::dataSource()) return;
    DataLink::setDataSource(source);
    reload();
}

void RecordTableModel::reload() {
    if (DataLink::active()) activate();
    else deactivate();
}

// The cache is cleared because cached rows hold texts in column order; onColumnsReset runs only
// after the reset has ended, when the views know the new columns.
void RecordTableModel::setColumns(std::vector<FieldColumn> columns) {
    beginResetModel();
    m_declared = std::move(columns);
    m_cache.clear();
    rebuildColumns();
    endResetModel();
    if (onColumnsReset) onColumnsReset();
}

// index must be valid in m_columns, or at() throws std::out_of_range; the declared copy gets the
// same change so that it survives the next rebuildColumns(), which copies m_declared over
// m_columns.
void RecordTableModel::changeColumn(int index, const std::function<void(FieldColumn&)>& change) {
    change(m_columns.at(static_cast<std::size_t>(index)));
    // Declared columns are shown as declared, one for one.
    if (!m_declared.empty()) change(m_declared.at(static_cast<std::size_t>(index)));
}

// The first column whose field name matches, ignoring case, wins; -1 when none does.
int RecordTableModel::columnOf(const QString& fieldName) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Matching is by pointer among the resolved fields, so a null field, or a column whose field was
// not found, gives -1.
int RecordTableModel::columnOf(const Field* field) const {
    if (field == nullptr) return -1;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field) return static_cast<int>(i);
    return -1;
}

Field* RecordTableModel::fieldAt(int column) const {
    if (column < 0 || column >= static_cast<int>(m_fields.size())) return nullptr;
    return m_fields[static_cast<std::size_t>(column)];
}

// ---- binding and columns ----

void RecordTableModel::rebuildColumns() {
    // Declared columns win as they stand; without them there is one column per visible field of an
    // active dataset, in field order, and no column at all while inactive.
    if (!m_declared.empty()) {
        m_columns = m_declared;
    } else {
        m_columns.clear();
        if (m_active && dataSet() != nullptr) {
            DataSet& ds = *dataSet();
            for (int i = 0; i < ds.fieldCount(); ++i)
                if (ds.field(i).visible()) m_columns.emplace_back(QString::fromStdString(ds.field(i).fieldName()));
        }
    }
    resolveFields();
}

void RecordTableModel::resolveFields() {
    // m_fields runs parallel to m_columns: one entry per column, null while inactive or where the
    // dataset has no field of that name.
    m_fields.assign(m_columns.size(), nullptr);
    if (!m_active || dataSet() == nullptr) return;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_fields[i] = dataSet()->findField(m_columns[i].fieldName().toStdString());
}

// The dataset must be set (it is dereferenced). For a dataset in insert state with 10 stored rows,
// the pending row goes to row 10, the current record number is 0, and rowOf(0) makes that pending
// row current.
void RecordTableModel::activate() {
    beginResetModel();
    m_active = true;
    DataSet& ds = *dataSet();
    m_state = ds.state();
    m_cache.clear();
    rebuildColumns();
    m_reader = m_readerFactory ? m_readerFactory(ds) : nullptr;
    m_rows.clear();
    m_currentRow = -1;
    m_currentRecNo = -1;
    m_rowMapRest = 0;
    // On failure the partial rows are dropped and the reset is ended before rethrowing, so no view
    // is left waiting in the middle of a reset; m_active stays true.
    try {
        if (m_reader) readFirstRows(ds);
        m_knownRecordCount = ds.recordCount();
        if (ds.state() == dsInsert) {
            m_rows.insertPending(m_rows.storedRowCount());
            m_currentRecNo = 0;
        } else if (!ds.isEmpty()) {
            m_currentRecNo = ds.recNo();
            if (!m_reader) m_rows.reset({m_currentRecNo});
        }
        m_currentRow = m_rows.rowOf(m_currentRecNo);
    } catch (...) {
        m_rows.clear();
        m_rowMapRest = 0;
        endResetModel();
        throw;
    }
    endResetModel();
    if (onColumnsReset) onColumnsReset();
    if (onCurrentRowChanged) onCurrentRowChanged(m_currentRow);
}

void RecordTableModel::readFirstRows(DataSet& ds) {
    // m_rowMapRest keeps the last record number read while more rows remain, and 0 once the map is
    // whole. With 5000 visible records and record 3000 current, 2048 are read, record 3000 is not
    // among them, and the rest is read at once.
    RowReader::Stretch first = m_reader->visibleRecNosAfter(0, kFirstRows);
    m_rows.reset(std::move(first.recNos));
    m_rowMapRest = first.more ? m_rows.lastRecNo() : 0;
    // A new row is placed among all the rows, and the current row must be among those known.
    const bool wholeNeeded = ds.state() == dsInsert || (!ds.isEmpty() && m_rows.rowOf(ds.recNo()) < 0);
    if (m_rowMapRest != 0 && wholeNeeded) m_rows.append(readRestOfRowMap());
}

std::vector<int> RecordTableModel::readRestOfRowMap() {
    // The mark is cleared before reading and the limit is the largest size, so one call reads
    // every remaining record number after the mark.
    const int after = std::exchange(m_rowMapRest, 0);
    return m_reader->visibleRecNosAfter(after, std::numeric_limits<std::size_t>::max()).recNos;
}

// A failed read resets the rows through reloadRows() and rethrows. Rows read late are inserted at
// appendPlace(); a current row at or after that place moves down by their count.
void RecordTableModel::finishRowMap() {
    if (m_rowMapRest == 0) return;
    std::vector<int> rest;
    try {
        rest = readRestOfRowMap();
    } catch (...) {
        // A table that cannot be read as expected is read again as a whole.
        reloadRows();
        throw;
    }
    if (rest.empty()) return;
    const int first = m_rows.appendPlace();
    const int count = static_cast<int>(rest.size());
    beginInsertRows({}, first, first + count - 1);
    m_rows.append(rest);
    endInsertRows();
    if (m_currentRow >= first) m_currentRow += count;
}

// Declared columns stay but their fields resolve to null; a grid without declared columns loses
// every column.
void RecordTableModel::deactivate() {
    beginResetModel();
    m_active = false;
    m_state = dsInactive;
    m_reader.reset();
    m_rows.clear();
    m_rowMapRest = 0;
    m_cache.clear();
    m_currentRow = -1;
    m_currentRecNo = -1;
    m_knownRecordCount = 0;
    rebuildColumns();
    endResetModel();
    if (onColumnsReset) onColumnsReset();
}

// ---- notifications ----

void RecordTableModel::dataEvent(DataEvent event, Field* field, int) {
    // A change of activity is a full reload; any other state change of an active dataset first
    // reads the rest of a long row map, reports a failure through the handler and still follows
    // the new state.
    switch (event) {
        case deUpdateState: {
            const bool nowActive = DataLink::active();
            if (nowActive != m_active) {
                runGuarded(errorHandler, [&] { reload(); });
                return;
            }
            if (!m_active) return;
            runGuarded(errorHandler, [this] { finishRowMap(); });
            const DataSetState previous = m_state;
            m_state = dataSet()->state();
            repaintRow(m_currentRow);
            // onEditingEnded fires only on leaving edit or insert for browse or inactive, as after
            // a post or a cancel, not when one editing state follows another.
            if (isEditing(previous) && !isEditing(m_state) && onEditingEnded) onEditingEnded();
            return;
        }
        case deFieldChange:
            repaintRow(m_currentRow);
            return;
        case deRecordChange:
            // The current record's values changed, so its cached texts go; record number 0 (a
            // pending row) and -1 (no row) are never cached.
            if (m_currentRecNo > 0) m_cache.remove(m_currentRecNo);
            repaintRow(m_currentRow);
            reconcile(false);
            return;
        case deDataSetScroll:
            reconcile(false);
            return;
        case deDataSetChange:
            reconcile(true);
            return;
        // Fields may have come or gone, so the columns are rebuilt and their fields resolved again
        // before the rows are followed.
        case deLayoutChange:
            beginResetModel();
            rebuildColumns();
            m_cache.clear();
            endResetModel();
            if (onColumnsReset) onColumnsReset();
            reconcile(true);
            return;
        case deUpdateRecord:
            // Raised errors belong to the post that asked: they travel back through the dataset.
            if (onUpdatePendingEdits) onUpdatePendingEdits();
            return;
        case deFocusControl:
            // Only a field this model shows as a column is given focus.
            if (onFocusColumn && columnOf(field) >= 0) onFocusColumn(columnOf(field));
            return;
        default: return;
    }
}

// Order matters: placePendingRow reads the row current before the change, and
// dropDeletedPreviousRow reads the record number current before the change, both before
// locateCurrentRow replaces them.
void RecordTableModel::reconcile(bool contentChanged) {
    if (!m_active || dataSet() == nullptr) return;
    DataSet& ds = *dataSet();
    m_state = ds.state();
    const int previousRow = m_currentRow;
    const int previousRecNo = m_currentRecNo;
    try {
        finishRowMap();
        if (!m_reader) {
            // Without a row reader the grid shows the current row alone.
            beginResetModel();
            m_rows.clear();
            if (ds.state() == dsInsert) m_rows.insertPending(0);
            else if (!ds.isEmpty()) m_rows.reset({ds.recNo()});
            m_currentRow = m_rows.rowCount() > 0 ? 0 : -1;
            m_currentRecNo = m_rows.recNoAt(m_currentRow);
            endResetModel();
        } else {
            placePendingRow(ds);
            if (contentChanged) dropDeletedPreviousRow(ds);
            followRecordCount(ds);
            locateCurrentRow(ds);
        }
    } catch (const std::exception&) {
        // A table that cannot be read as expected is read again as a whole.
        runGuarded(errorHandler, [&] { reloadRows(); });
    }
    // A content change can touch any row, so every shown row is repainted; otherwise only the old
    // and the new current rows need it.
    if (contentChanged) {
        m_cache.clear();
        repaintShownRows();
        // The current row may lie out of sight with its editor open.
        repaintRow(m_currentRow);
    } else {
        repaintRow(previousRow);
        repaintRow(m_currentRow);
    }
    // The same row number may now show another record (a new row took its place).
    if ((m_currentRow != previousRow || m_currentRecNo != previousRecNo) && onCurrentRowChanged)
        onCurrentRowChanged(m_currentRow);
}

// A new row shows where the dataset put it: at the end when appended, else before the row
// that was current. Cancelled, it goes away; saved, it stays in its row as the new record.
void RecordTableModel::placePendingRow(DataSet& ds) {
    // A pending row is placed once. m_newRowPlace, set by insertRow(), decides the place; an
    // insert started elsewhere falls back to eof(). With row 4 current and an insert before it,
    // the new row takes row 4 and the old one moves to 5.
    if (ds.state() == dsInsert) {
        if (m_rows.hasPending()) return;
        int at = m_rows.storedRowCount();
        const bool atEnd = m_newRowPlace == NewRowPlace::unknown ? ds.eof() : m_newRowPlace == NewRowPlace::atEnd;
        if (!atEnd && m_currentRow >= 0) at = m_currentRow;
        beginInsertRows({}, at, at);
        m_rows.insertPending(at);
        endInsertRows();
        m_currentRow = at;
        m_currentRecNo = 0;
        return;
    }
    if (!m_rows.hasPending()) return;
    const int row = m_rows.pendingRow();
    // Saved, the new row is the record the file appended last: it stays where it was typed
    // (until the rows are read again) instead of jumping to the end.
    const int posted = !ds.isEmpty() && ds.state() == dsBrowse ? ds.recNo() : 0;
    // Only a record number beyond both the known count and the last mapped record, and accepted by
    // the reader, counts as the post. With 10 known records, a post that leaves the dataset on
    // record 11 turns the pending row into record 11 where it stands.
    if (posted > m_knownRecordCount && posted > m_rows.lastRecNo() && m_reader->readRow(posted, [] {})) {
        m_rows.placePending(posted);
        m_cache.remove(posted);
        m_currentRow = row;
        m_currentRecNo = posted;
        repaintRow(row);
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removePending();
    endRemoveRows();
    // Rows below the removed one move up one place; when the removed row was current, no row is
    // current until locateCurrentRow runs.
    if (m_currentRow == row) {
        m_currentRow = -1;
        m_currentRecNo = -1;
    } else if (m_currentRow > row) {
        --m_currentRow;
    }
}

// After a delete the row that was current is gone from browsing; one read of that record tells.
// Once the table has been packed (fewer records than known) the records are numbered anew and
// another number is no sign of a delete: the count is followed instead.
void RecordTableModel::dropDeletedPreviousRow(DataSet& ds) {
    // With record 7 current and deleted, the dataset moves on to 8; row of 7 is found, readRow(7)
    // refuses it, and that row is removed from the map and the cache.
    if (ds.state() != dsBrowse || m_currentRecNo <= 0 || ds.recordCount() < m_knownRecordCount) return;
    const int current = ds.isEmpty() ? -1 : ds.recNo();
    if (current == m_currentRecNo) return;
    const int row = m_rows.rowOf(m_currentRecNo);
    if (row < 0 || m_reader->readRow(m_currentRecNo, [] {})) return;
    beginRemoveRows({}, row, row);
    m_rows.remove(m_currentRecNo);
    endRemoveRows();
    m_cache.remove(m_currentRecNo);
    if (m_currentRow == row) m_currentRow = -1;
    else if (m_currentRow > row) --m_currentRow;
    m_currentRecNo = -1;
}

// Records beyond the known count were appended (by this program's post or another program);
// a smaller count means the table was packed and every row behind a removed one renumbered.
void RecordTableModel::followRecordCount(DataSet& ds) {
    const int count = ds.recordCount();
    if (count > m_knownRecordCount) {
        // Appended records are read from after the higher of the known count and the last mapped
        // record; ones the reader refuses, such as records it does not show, get no row.
        for (int recNo = std::max(m_knownRecordCount, m_rows.lastRecNo()) + 1; recNo <= count; ++recNo) {
            if (!m_reader->readRow(recNo, [] {})) continue;
            const int row = m_rows.appendPlace();
            beginInsertRows({}, row, row);
            m_rows.append(recNo);
            endInsertRows();
            if (m_currentRow >= row) ++m_currentRow;
        }
    } else if (count < m_knownRecordCount) {
        // Renumbering in place is possible only when the reader shows every live row and the map
        // already holds exactly count rows; otherwise the whole map is read again.
        if (m_reader->showsEveryLiveRow() && m_rows.storedRowCount() == count) {
            m_rows.renumber(count);
            m_cache.clear();
            m_currentRecNo = -1;
            repaintShownRows();
        } else {
            reloadRows();
        }
    }
    m_knownRecordCount = count;
}

void RecordTableModel::locateCurrentRow(DataSet& ds) {
    // In insert state the pending row is current with record number 0; an empty dataset has no
    // current row.
    if (ds.state() == dsInsert) {
        m_currentRow = m_rows.pendingRow();
        m_currentRecNo = 0;
        return;
    }
    if (ds.isEmpty()) {
        m_currentRow = -1;
        m_currentRecNo = -1;
        return;
    }
    const int recNo = ds.recNo();
    int row = m_rows.rowOf(recNo);
    // A record past the end of the map that the reader accepts is appended as one row; any other
    // unknown record makes the whole map be read again, after which the row may still be -1.
    if (row < 0 && recNo > m_rows.lastRecNo() && m_reader->readRow(recNo, [] {})) {
        row = m_rows.rowCount();
        beginInsertRows({}, row, row);
        row = m_rows.append(recNo);
        endInsertRows();
    }
    if (row < 0) {
        reloadRows();
        row = m_rows.rowOf(recNo);
    }
    m_currentRow = row;
    m_currentRecNo = recNo;
}

// The map is read whole, with no first-rows limit, so m_rowMapRest stays 0; inactive or without a
// reader, the model ends empty. On failure the reset is ended before rethrowing.
void RecordTableModel::reloadRows() {
    beginResetModel();
    m_cache.clear();
    m_rows.clear();
    m_rowMapRest = 0;
    m_currentRow = -1;
    m_currentRecNo = -1;
    if (m_active && dataSet() != nullptr && m_reader) {
        DataSet& ds = *dataSet();
        try {
            m_rows.reset(m_reader->visibleRecNos());
            m_knownRecordCount = ds.recordCount();
            if (ds.state() == dsInsert) {
                m_rows.insertPending(m_rows.storedRowCount());
                m_currentRow = m_rows.pendingRow();
                m_currentRecNo = 0;
            } else if (!ds.isEmpty()) {
                m_currentRecNo = ds.recNo();
                m_currentRow = m_rows.rowOf(m_currentRecNo);
            }
        } catch (...) {
            m_rows.clear();
            endResetModel();
            throw;
        }
    }
    endResetModel();
}

// The vertical header is repainted too, since it carries the record number and the row marker; a
// row of -1 or past the end does nothing.
void RecordTableModel::repaintRow(int row) {
    if (row < 0 || row >= rowCount() || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

// With 1000 rows and shownRows() giving 40 to 70, only those 31 rows are repainted; a shown range
// outside the rows repaints nothing.
void RecordTableModel::repaintShownRows() {
    if (rowCount() == 0 || columnCount() == 0) return;
    int first = 0;
    int last = rowCount() - 1;
    if (shownRows) {
        const auto [shownFirst, shownLast] = shownRows();
        first = std::max(first, shownFirst);
        last = std::min(last, shownLast);
        if (first > last) return;
    }
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, first, last);
}

// ---- reading ----

bool RecordTableModel::currentRowIsUntouchedNew() const {
    return m_active && dataSet() != nullptr && dataSet()->state() == dsInsert && !dataSet()->modified();
}

// When the cache holds kCachedRows records it is emptied whole rather than losing one entry. A
// failed read caches an empty list, so that record shows empty cells until the cache is next
// cleared. The returned reference is valid until the cache changes again.
const QStringList& RecordTableModel::cachedRow(int recNo) const {
    auto found = m_cache.constFind(recNo);
    if (found != m_cache.constEnd()) return *found;
    if (m_cache.size() >= kCachedRows) m_cache.clear();
    QStringList texts;
    try {
        if (m_reader) {
            m_reader->readRow(recNo, [&] {
                for (Field* field : m_fields) texts << (field != nullptr ? displayTextOf(*field) : QString());
            });
        }
    } catch (...) {
        texts.clear();
    }
    return *m_cache.insert(recNo, texts);
}

// The current row is read from the live fields, so edits in progress show; other rows come from
// the cache by record number, and a pending row or a column past the cached texts gives an empty
// text.
QString RecordTableModel::cellText(int row, int column) const {
    Field* field = fieldAt(column);
    if (field == nullptr || row < 0 || row >= m_rows.rowCount()) return {};
    try {
        if (row == m_currentRow) return displayTextOf(*field);
    } catch (...) {
        return {};
    }
    const int recNo = m_rows.recNoAt(row);
    if (recNo <= 0) return {};
    return cachedRow(recNo).value(column);
}

// Reads one row without touching the cache: the live fields for the current row, the reader for
// the others; false for a pending row, no reader or a failed read.
bool RecordTableModel::readRowTexts(int row, QStringList& texts) const {
    texts.clear();
    if (!m_active || row < 0 || row >= m_rows.rowCount()) return false;
    try {
        if (row == m_currentRow) {
            for (Field* field : m_fields) texts << (field != nullptr ? displayTextOf(*field) : QString());
            return true;
        }
        const int recNo = m_rows.recNoAt(row);
        if (recNo <= 0 || !m_reader) return false;
        return m_reader->readRow(recNo, [&] {
            for (Field* field : m_fields) texts << (field != nullptr ? displayTextOf(*field) : QString());
        });
    } catch (...) {
        texts.clear();
        return false;
    }
}

void RecordTableModel::beginReadPass() const {
    if (m_reader) m_reader->beginPass();
}

void RecordTableModel::endReadPass() const {
    if (m_reader) m_reader->endPass();
}

// ---- operations ----

bool RecordTableModel::cellEditable(int row, int column) const {
    // A pending row is editable without alopUpdate; other rows need it. Only data fields of a
    // modifiable dataset, neither the field nor its column read-only, qualify.
    if (!m_active || !m_editingEnabled || dataSet() == nullptr) return false;
    const Field* field = fieldAt(column);
    if (field == nullptr || field->readOnly() || m_columns[static_cast<std::size_t>(column)].readOnly()) return false;
    if (field->fieldKind() != fkData) return false;
    if (!dataSet()->canModify()) return false;
    if (isPendingRow(row)) return true;
    return m_allowed.testFlag(alopUpdate);
}

// An unknown record may lie in the part of a long map not yet read, so the rest is read once and
// the search repeated; a failed read is reported and gives -1.
int RecordTableModel::rowOfRecNo(int recNo) {
    int row = m_rows.rowOf(recNo);
    if (row < 0 && !rowMapFinished() && runGuarded(errorHandler, [this] { finishRowMap(); })) row = m_rows.rowOf(recNo);
    return row;
}

// Only rows with a stored record number move the dataset; the current row itself follows later,
// from the scroll notification. Errors reach the caller.
void RecordTableModel::moveToRow(int row) {
    if (!m_active || row == m_currentRow) return;
    finishRowMap();
    const int recNo = m_rows.recNoAt(row);
    if (recNo <= 0) return;
    dataSet()->setRecNo(recNo);
}

void RecordTableModel::beginEdit() {
    if (!m_active) return;
    if (!isEditing(dataSet()->state())) dataSet()->edit();
}

// The place is set for the length of the call, since placePendingRow runs from the notification
// raised inside append() or insert(); it is reset on success and on failure alike.
void RecordTableModel::insertRow(bool append) {
    if (!m_active) return;
    finishRowMap();
    m_newRowPlace = append ? NewRowPlace::atEnd : NewRowPlace::beforeCurrent;
    try {
        append ? dataSet()->append() : dataSet()->insert();
    } catch (...) {
        m_newRowPlace = NewRowPlace::unknown;
        throw;
    }
    m_newRowPlace = NewRowPlace::unknown;
}

void RecordTableModel::cancelRow() {
    if (m_active) dataSet()->cancel();
}

void RecordTableModel::deleteCurrentRow() {
    if (m_active) dataSet()->deleteRecord();
}

// The dataset is put into edit state before the text reaches the field.
void RecordTableModel::assignText(int column, const QString& text) {
    Field* field = fieldAt(column);
    if (field == nullptr) return;
    beginEdit();
    grids::assignText(*field, text);
}

// ---- Qt model ----

int RecordTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.rowCount(); }

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return cellText(index.row(), index.column());
        // Only the current row offers the field's edit text; other rows give their display text.
        case Qt::EditRole: {
            Field* field = fieldAt(index.column());
            if (field == nullptr || index.row() != m_currentRow) return cellText(index.row(), index.column());
            try {
                return editTextOf(*field);
            } catch (...) {
                return QString();
            }
        }
        case Qt::BackgroundRole: {
            const QColor& color = column(index.column()).color();
            return color.isValid() ? QVariant(color) : QVariant();
        }
        default: return {};
    }
}

// The marker is drawn again only when the state or the font height changes; a font height of 15
// gives 10 pixels, one of 9 gives 6, raised to 8.
QVariant RecordTableModel::rowMarker() const {
    const int size = std::max(QFontMetrics(QApplication::font()).height() * 2 / 3, 8);
    if (m_marker.isNull() || m_markerState != m_state || m_marker.width() != size) {
        const QColor color = QApplication::palette().color(QPalette::WindowText);
        m_marker = grids::rowMarker(m_state, QApplication::layoutDirection(), size, color);
        m_markerState = m_state;
    }
    return m_marker;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        const FieldColumn& c = column(section);
        switch (role) {
            case Qt::DisplayRole: {
                // Title first, then the field's display label, then the field name for an
                // unresolved column.
                if (!c.title().isEmpty()) return c.title();
                if (const Field* field = fieldAt(section)) return QString::fromStdString(field->displayLabel());
                return c.fieldName();
            }
            case Qt::TextAlignmentRole:
            {
                // Long titles are broken between their words rather than cut.
                const Qt::Alignment alignment = c.titleAlignment() ? c.titleAlignment() : Qt::AlignLeading | Qt::AlignVCenter;
                return static_cast<int>(alignment) | Qt::TextWordWrap;
            }
            default: return {};
        }
    }
    if (section < 0 || section >= rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole: {
            const int recNo = m_rows.recNoAt(section);
            // A pending row has record number 0 and shows no number.
            return recNo > 0 ? QString::number(recNo) : QString();
        }
        case Qt::DecorationRole:
            if (section == m_currentRow) return rowMarker();
            return {};
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignTrailing | Qt::AlignVCenter));
        default: return {};
    }
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellEditable(index.row(), index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

// The row is made current first; when another row stays current, as when leaving the old row
// failed, nothing is assigned.
bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !cellEditable(index.row(), index.column())) return false;
    return runGuarded(errorHandler, [&] {
        moveToRow(index.row());
        if (m_currentRow != index.row()) return;
        assignText(index.column(), value.toString());
    });
}

}  // namespace grids
