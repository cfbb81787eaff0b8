// VerticalDataGrid: keys, in-place editing, fitted rows and the clipboard of the current cell.
#include "grids/vertical_data_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "dataset/data_set.h"
#include "dataset/field.h"
#include "grids/cell_text.h"
#include "grids/grid_actions.h"
#include "grids/grid_hooks.h"
#include "grids/guarded.h"

namespace grids {

using namespace dataset;

namespace {

// Starting widths only; fitValueColumn later gives the value column whatever width the viewport
// leaves.
constexpr int kDefaultLabelWidth = 120;
constexpr int kDefaultValueWidth = 120;

}  // namespace

VerticalDataGrid::VerticalDataGrid(QWidget* parent)
    : QTableView(parent), m_model(new FieldRowsModel(this)), m_delegate(new CellDelegate(*this, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Both headers are hidden, so each model row shows only its label cell and its value cell.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A small minimum section size lets fitValueColumn shrink the value column a long way on a
    // narrow grid.
    horizontalHeader()->setMinimumSectionSize(8);
    // There is no horizontal scrolling because the value column is sized to fill the viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Users cannot drag row heights; fitRows sets them from the content.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Typing, a double click, the platform edit key or a click on the current cell opens the
    // in-place editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The view's own Tab navigation is off; keyPressEvent and gridKey decide what Tab does.
    setTabKeyNavigation(false);
    setWordWrap(true);
    setShowGrid(true);
    // Reached by a click, never by Tab from another control.
    setFocusPolicy(Qt::ClickFocus);
    setColumnWidth(FieldRowsModel::kLabelColumn, kDefaultLabelWidth);
    setColumnWidth(FieldRowsModel::kValueColumn, kDefaultValueWidth);

    // Model errors reach whatever handler the grid holds when the error happens, not the one it
    // held at construction.
    m_model->errorHandler = [this](const std::exception& error) {
        if (m_errorHandler) m_errorHandler(error);
    };
    // When the dataset asks for pending edits before a post, the open editor's typed text is
    // written through writePendingEdits.
    m_model->onUpdatePendingEdits = [this] { writePendingEdits(); };
    // Makes the value cell of the asked row current, but takes the focus only when the grid is
    // visible and no editor is open, so typing is not cut off.
    m_model->onFocusRow = [this](int row) {
        setCurrentIndex(m_model->index(row, FieldRowsModel::kValueColumn));
        if (isVisible() && !isEditing()) setFocus(Qt::OtherFocusReason);
    };
    // A post or cancel closes any open editor without writing its text back.
    m_model->onEditingEnded = [this] { m_delegate->discardOpenEditor(); };
    // Rebuilt rows get their visibility and heights again.
    m_model->onRowsReset = [this] { applyRowSettings(); };
    // Changed values can wrap onto a different number of lines, so the row heights are fitted
    // again.
    m_model->onValuesChanged = [this] { fitRows(); };
    // Resizing a column changes the width left for values, and with it the wrapped row heights.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        fitValueColumn();
        fitRows();
    });
    // Watching application-wide focus lets onFocusChanged cancel an untouched new row when the
    // focus leaves the grid.
    connect(qApp, &QApplication::focusChanged, this, &VerticalDataGrid::onFocusChanged);
}

VerticalDataGrid::~VerticalDataGrid() {
    // Disconnects and unbinds first, so no focus change or dataset notification reaches the grid
    // while it is being destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &VerticalDataGrid::onFocusChanged);
    m_model->setDataSource(nullptr);
}

void VerticalDataGrid::setDataSource(DataSource* source) { m_model->setDataSource(source); }

void VerticalDataGrid::setRows(std::vector<FieldColumn> rows) { m_model->setRows(std::move(rows)); }

const FieldColumn* VerticalDataGrid::fieldRow(const QString& fieldName) const {
    const int row = m_model->rowOf(fieldName);
    // Null when no row shows that field.
    return row >= 0 ? &m_model->fieldRow(row) : nullptr;
}

bool VerticalDataGrid::isRowVisible(const QString& fieldName) const {
    const int row = m_model->rowOf(fieldName);
    return row >= 0 && !isRowHidden(row);
}

void VerticalDataGrid::setRowVisible(const QString& fieldName, bool visible) {
    const int row = m_model->rowOf(fieldName);
    if (row < 0) return;
    // Stored in the model's row settings too, so applyRowSettings restores it after the rows are
    // rebuilt; the view hides the row at once.
    m_model->changeRow(row, [&](FieldColumn& r) { r.setVisible(visible); });
    setRowHidden(row, !visible);
}

void VerticalDataGrid::setEditingEnabled(bool enabled) {
    m_editingEnabled = enabled;
    m_model->setEditingEnabled(enabled);
}

void VerticalDataGrid::applyRowSettings() {
    // Hides each row by its own setting and refits the heights. If no value cell is current, the
    // first visible row's value cell becomes current without changing the selection.
    for (int row = 0; row < m_model->rowCount(); ++row) setRowHidden(row, !m_model->fieldRow(row).visible());
    fitRows();
    if (!currentIndex().isValid() || currentIndex().column() != FieldRowsModel::kValueColumn) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (isRowHidden(row)) continue;
            selectionModel()->setCurrentIndex(m_model->index(row, FieldRowsModel::kValueColumn), QItemSelectionModel::NoUpdate);
            break;
        }
    }
}

// The value column takes what the label column leaves of the grid: neither is cut at the grid's
// edge, nor hidden behind a scroll bar.
void VerticalDataGrid::fitValueColumn() {
    // Example: a viewport 300 wide with labels 120 wide gives values 180. A viewport narrower than
    // the label column gives the minimum section size.
    const int rest = viewport()->width() - columnWidth(FieldRowsModel::kLabelColumn);
    setColumnWidth(FieldRowsModel::kValueColumn, std::max(rest, horizontalHeader()->minimumSectionSize()));
}

void VerticalDataGrid::resizeEvent(QResizeEvent* event) {
    // The base class runs first, so the viewport already has its new width.
    QTableView::resizeEvent(event);
    fitValueColumn();
}

// Every row as high as its wrapped label or value needs, at least one text line.
void VerticalDataGrid::fitRows() { resizeRowsToContents(); }

int VerticalDataGrid::currentFieldRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void VerticalDataGrid::setCurrentFieldRow(const QString& fieldName) {
    const int row = m_model->rowOf(fieldName);
    if (row >= 0) setCurrentIndex(m_model->index(row, FieldRowsModel::kValueColumn));
}

// ---- editing ----

int VerticalDataGrid::editorMaxLength(const QModelIndex& index) const {
    // The editor's maximum length comes from the row settings and the field of the edited row.
    return editorLengthOf(m_model->fieldRow(index.row()), m_model->fieldAt(index.row()));
}

bool VerticalDataGrid::editorTextEdited(const QModelIndex&) {
    // The first typed character starts the dataset edit. If that raises, the handler gets the
    // error, the grid takes the focus and false goes back to the caller.
    if (runGuarded(m_errorHandler, [&] { m_model->beginEdit(); })) return true;
    setFocus(Qt::OtherFocusReason);  // the editor goes; the keys stay with the grid
    return false;
}

bool VerticalDataGrid::commitEditorText(const QModelIndex& index, const QString& text) {
    // m_committing blocks reentry, and writePendingEdits checks the same flag, so while a commit
    // runs no second assignment starts; the rollback clears the flag on every exit.
    if (m_committing) return false;
    QScopedValueRollback<bool> committing(m_committing, true);
    return runGuarded(m_errorHandler, [&] { m_model->assignText(index.row(), text); });
}

void VerticalDataGrid::writePendingEdits() {
    // Runs only while an editor holds unwritten text. It is not guarded, so an assignment error
    // raises to the dataset, as onUpdatePendingEdits allows.
    if (m_committing || !m_delegate->editorHasPendingText()) return;
    QScopedValueRollback<bool> committing(m_committing, true);
    QLineEdit* editor = m_delegate->openEditor();
    m_model->assignText(m_delegate->editorIndex().row(), editor->text());
    // Clearing the modified flag marks the text as written, so a later call does not write it
    // again.
    editor->setModified(false);
}

void VerticalDataGrid::cellDrawParams(const QModelIndex& index, DrawCellParams& params) const {
    // The draw hook sees a field row as a cell, given by its row index, its row settings and its
    // field.
    const GridCell cell{index.row(), &m_model->fieldRow(index.row()), m_model->fieldAt(index.row())};
    applyDrawHook(onAdvDrawDataCell, const_cast<VerticalDataGrid&>(*this), cell, params);
}

// ---- keys ----

bool VerticalDataGrid::event(QEvent* event) {
    // Tab keys go to the key hook and between rows before they could move the focus away.
    if (event->type() == QEvent::KeyPress) {
        // Answering true after keyPressEvent stops QWidget's own Tab focus handling from running
        // as well.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void VerticalDataGrid::keyPressEvent(QKeyEvent* event) {
    // The key hook can replace the key or stop it; a stopped key ends the handling here.
    const int key = keyAfterHook(onKeyDown, *this, m_errorHandler, *event);
    if (stoppedByHook(key, *event)) return;
    // A key the grid used, or one the hook replaced with another key, does not reach the view.
    if (gridKey(key, event->modifiers()) || key != event->key()) return;
    // A Tab the grid did not use (tab moving off, or Ctrl or Alt held) moves the focus to the next
    // or previous control.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        focusNextPrevChild(key == Qt::Key_Tab);
        return;
    }
    // The event is held while the view handles it, so editorKeyAfterHook receives it if this key
    // opens an editor.
    m_keyInFlight = event;
    QTableView::keyPressEvent(event);
    m_keyInFlight = nullptr;
}

bool VerticalDataGrid::moveRow(bool forward) {
    // Skips hidden rows; from no current row (-1) a forward move starts at row 0. False leaves the
    // current cell where it was when no visible row lies that way.
    int row = currentFieldRow();
    do {
        row += forward ? 1 : -1;
    } while (row >= 0 && row < m_model->rowCount() && isRowHidden(row));
    if (row < 0 || row >= m_model->rowCount()) return false;
    setCurrentIndex(m_model->index(row, FieldRowsModel::kValueColumn));
    return true;
}

bool VerticalDataGrid::gridKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Keys shared with the other grids are tried first, with an insert going to the model; any
    // answer from them ends the handling.
    if (const std::optional<bool> used = sharedGridKey(*this, key, modifiers, [&] { m_model->insertRow(); }))
        return *used;
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab moves between values only when m_tabs is set and neither Ctrl nor Alt is held.
            if (!m_tabs || ctrl || alt) return false;
            return moveRow(key == Qt::Key_Tab && !shift);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // As in the worker grid, Enter goes on to the next value (Shift: the one before).
            if (ctrl || alt) return false;
            // Enter counts as used even on the first or last visible row, where moveRow changes
            // nothing.
            moveRow(!shift);
            return true;
        default: return false;
    }
}

bool VerticalDataGrid::editorKeyPress(QLineEdit& editor, const QModelIndex&, QKeyEvent& event) {
    // Editor keys pass through the same key hook as grid keys, with the key in flight passed along
    // too.
    const int key = editorKeyAfterHook(onKeyDown, *this, m_errorHandler, event, m_keyInFlight);
    if (stoppedByHook(key, event)) return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    switch (key) {
        case Qt::Key_Escape: {
            // Read before the editor is discarded, which loses that flag.
            const bool typed = editor.isModified();
            m_delegate->discardOpenEditor();
            setFocus();
            const DataSet* ds = m_model->isActive() ? m_model->dataSet() : nullptr;
            // Esc in an editor nobody typed in also cancels the row being edited or inserted;
            // after typing, the first Esc only drops the text.
            if (!typed && isEditingState(ds))
                runGuarded(m_errorHandler, [&] { m_model->cancelRow(); });
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // Alt combinations stay with the editor.
            if (modifiers.testFlag(Qt::AltModifier)) return false;
            // If the commit fails the editor stays open and the key is swallowed, so the text can
            // be corrected.
            if (!m_delegate->commitOpenEditor()) return true;
            m_delegate->closeOpenEditor();
            setFocus();
            // The copy carries the key as the hook left it; the view moves by it when gridKey does
            // not use it.
            QKeyEvent copy(event.type(), key, modifiers, event.text());
            if (!gridKey(key, modifiers)) {
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab) focusNextPrevChild(key == Qt::Key_Tab);
                else QTableView::keyPressEvent(&copy);
            }
            return true;
        }
        // Other keys stay with the editor, except one the hook replaced, which is consumed here.
        default: return key != event.key();
    }
}

// Cancels an untouched new row when the focus leaves this grid.
void VerticalDataGrid::onFocusChanged(QWidget* old, QWidget* now) { cancelUntouchedRowOnLeaving(*this, old, now); }

// ---- clipboard ----

void VerticalDataGrid::copyToClipboard() {
    const QModelIndex current = currentIndex();
    // Copies the cell's display text; nothing is copied when there is no current cell.
    if (current.isValid()) QApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

void VerticalDataGrid::cutToClipboard() {
    copyToClipboard();
    // The clear step does nothing on a value that cannot be edited, so the cut then only copies.
    clearCurrentCell();
}

void VerticalDataGrid::clearCurrentCell() {
    const int row = currentFieldRow();
    // With no current row, or a value that cannot be edited, nothing changes; otherwise empty text
    // is assigned.
    if (row < 0 || !m_model->valueEditable(row)) return;
    runGuarded(m_errorHandler, [&] { m_model->assignText(row, QString()); });
}

// The first line of the clipboard goes into the current value.
void VerticalDataGrid::pasteFromClipboard() {
    const int row = currentFieldRow();
    if (row < 0 || !m_model->valueEditable(row)) return;
    QString text = QApplication::clipboard()->text();
    // Only the first line is kept, and any carriage return is removed so a line from CRLF text
    // carries none.
    text = text.section(QLatin1Char('\n'), 0, 0);
    text.remove(QLatin1Char('\r'));
    runGuarded(m_errorHandler, [&] { m_model->assignText(row, text); });
}

}  // namespace grids
