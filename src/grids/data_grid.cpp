// DataGrid: wiring of model, views, editor, search and clipboard, and what each key means.
#include "grids/data_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "dataset/data_set.h"
#include "dataset/field.h"
#include "dialogs/rtl_message_dlg.h"
#include "grids/cell_text.h"
#include "grids/column_fit.h"
#include "grids/data_grid_view.h"
#include "grids/find_dialog.h"
#include "grids/grid_actions.h"
#include "grids/grid_clipboard.h"
#include "grids/grid_hooks.h"
#include "grids/guarded.h"
#include "grids/search_panel.h"

namespace grids {

using namespace dataset;

namespace {

// Characters a field shows at most, for the width of a column without a width of its own.
int displayChars(const Field& field) {
    // String-like fields show their size clamped to 4..40 characters: a field of size 100 counts
    // as 40, and one of size 2 counts as 4. Numeric and date types get fixed counts, and any other
    // type gets 10.
    switch (field.dataType()) {
        case ftString:
        case ftFixedChar:
        case ftWideString: return std::clamp(field.size(), 4, 40);
        case ftSmallint:
        case ftWord: return 6;
        case ftInteger:
        case ftAutoInc: return 11;
        case ftLargeint: return 15;
        case ftDate: return 10;
        case ftDateTime: return 18;
        default: return 10;
    }
}

// Shown by showNotFound when a search started from the find dialog finds nothing.
const QString kNotFound = QStringLiteral("متن مورد نظر پيدا نشد");

}  // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new RecordTableModel(this)), m_view(new DataGridView(*this, false, this)),
      m_frozen(nullptr), m_delegate(new CellDelegate(*this, this)), m_frozenDelegate(new CellDelegate(*this, this)),
      m_searchPanel(new SearchPanel(this)), m_footer(new QFrame(this)) {
    // The frozen view is a child of the main view, not of the grid's layout. updateFrozenGeometry
    // lays it over the main view's left or right edge by hand.
    m_frozen = new DataGridView(*this, true, m_view);
    m_view->setPartner(m_frozen);
    m_frozen->setPartner(m_view);
    m_view->setModel(m_model);
    m_frozen->setModel(m_model);
    // One selection model serves both views, so they share the current cell and the selected rows.
    // Its guard passes each change of the current cell through prepareCurrentChange, which may
    // refuse the change or redirect it to another row.
    auto* selection = new RowGuardSelectionModel(m_model, this);
    selection->setGuard([this](const QModelIndex& target, QModelIndex& landed) { return prepareCurrentChange(target, landed); });
    QItemSelectionModel* previous = m_view->selectionModel();
    m_view->setSelectionModel(selection);
    m_frozen->setSelectionModel(selection);
    // setSelectionModel does not delete the model it replaces, so the view's default one is
    // deleted here.
    delete previous;
    m_view->setItemDelegate(m_delegate);
    // Each view has its own delegate, so each one tracks only the editor opened in its own view.
    // editingDelegate asks both.
    m_frozen->setItemDelegate(m_frozenDelegate);
    // It stays hidden until syncFrozenColumns finds a frozen column that is shown.
    m_frozen->hide();
    // Equal row heights keep the rows of the two views lined up while they scroll together.
    m_frozen->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());

    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setFrameShape(QFrame::NoFrame);
    m_footer->setAutoFillBackground(true);
    m_footer->setBackgroundRole(QPalette::Window);
    // The footer stays hidden until setFooterRowCount gives it rows.
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    // Focus given to the grid goes to the main view.
    setFocusProxy(m_view);

    // The two views scroll up and down together; sizes of frozen columns follow the main view.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections form a loop, but setValue emits valueChanged only when the value really
    // changes, so each scroll makes one round and stops.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    // Hiding a section reports a size of 0, which is no width to copy.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A width changed in the main view is copied to the frozen view. The frozen view's
        // position is then recomputed, because its total width may have changed.
        if (size > 0 && !m_frozen->isColumnHidden(column) && m_frozen->columnWidth(column) != size)
            m_frozen->setColumnWidth(column, size);
        updateFrozenGeometry();
    });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // m_syncingFrozen is set while syncFrozenColumns copies main widths into the frozen view,
        // so those copies are not written back. A user's drag on the frozen header still reaches
        // the main view.
        if (!m_syncingFrozen && size > 0 && !m_frozen->isColumnHidden(column) && m_view->columnWidth(column) != size)
            m_view->setColumnWidth(column, size);
    });
    // Double-clicking a frozen header handle resizes the main view's column. The new width then
    // comes back to the frozen view through the main header's sectionResized.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, m_view,
            &QTableView::resizeColumnToContents);
    // Moving a column in the main header can change which columns are frozen, so the frozen view
    // is rebuilt.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { syncFrozenColumns(); });

    // m_errorHandler is looked up when an error comes, so a handler set after construction is
    // still used.
    m_model->errorHandler = [this](const std::exception& error) {
        if (m_errorHandler) m_errorHandler(error);
    };
    // The model calls back into the grid for dataset row moves, pre-post writes of typed text,
    // field focus requests, the end of editing (typed text dropped), column resets (widths fitted
    // again) and the range of rows on screen.
    m_model->onCurrentRowChanged = [this](int row) { followDataSetRow(row); };
    m_model->onUpdatePendingEdits = [this] { writePendingEdits(); };
    m_model->onFocusColumn = [this](int column) { focusColumn(column); };
    m_model->onEditingEnded = [this] { closeEditors(false); };
    m_model->onColumnsReset = [this] { applyColumnSettings(); };
    m_model->shownRows = [this] { return shownRows(); };
    // A reset model (new columns, rows read again) loses the view's current cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the view's current cell is placed again on the dataset's row.
        followDataSetRow(m_model->currentRow());
        // Shown, the grid reads the rest of a long list's rows once its first screen is drawn;
        // hidden, there is no screen to wait for.
        if (!m_model->rowMapFinished() && !m_view->isVisible()) finishRowMapSoon();
    });

    connect(m_searchPanel, &SearchPanel::textChanged, this, [this](const QString& text) {
        m_view->viewport()->update();
        m_frozen->viewport()->update();
        emit searchTextChanged(text);
    });
    connect(m_searchPanel, &SearchPanel::findNextRequested, this, [this](bool backward) {
        FindOptions options;
        options.text = m_searchPanel->text();
        options.backward = backward;
        if (!findNext(options)) QApplication::beep();
    });
    connect(m_searchPanel, &SearchPanel::findDialogRequested, this, &DataGrid::showFindDialog);
    connect(m_searchPanel, &SearchPanel::closeRequested, this, [this] { m_view->setFocus(); });
    // Every focus change in the application is passed to cancelUntouchedRowOnLeaving with the
    // widgets that lost and gained the focus.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    m_view->setWired();
    m_frozen->setWired();
}

DataGrid::~DataGrid() {
    // The views outlive this destructor (QWidget's deletes them) and a grid shown on its own is
    // hidden there first, which lays them out again.
    m_view->unwire();
    m_frozen->unwire();
    // Qt disconnects a receiver only in ~QObject, which runs after this body and after the
    // children are deleted. Without this line, focus changes during that teardown would still call
    // onFocusChanged.
    disconnect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    m_model->setDataSource(nullptr);
}

// ---- binding and columns ----

void DataGrid::setDataSource(DataSource* source) { m_model->setDataSource(source); }

void DataGrid::setRowReaderFactory(RecordTableModel::RowReaderFactory factory) {
    m_model->setRowReaderFactory(std::move(factory));
    // The rows are read again at once through the new reader.
    m_model->reload();
}

void DataGrid::reload() { m_model->reload(); }

void DataGrid::setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

void DataGrid::setColumns(std::vector<FieldColumn> columns) { m_model->setColumns(std::move(columns)); }

int DataGrid::columnCount() const { return m_model->columnCount(); }

int DataGrid::columnIndex(const QString& fieldName) const { return m_model->columnOf(fieldName); }

const FieldColumn* DataGrid::column(const QString& fieldName) const {
    const int index = columnIndex(fieldName);
    // Returns a pointer into the model's column storage, or null for a field name no column has.
    return index >= 0 ? &m_model->column(index) : nullptr;
}

bool DataGrid::isColumnVisible(const QString& fieldName) const {
    const int index = columnIndex(fieldName);
    return index >= 0 && !m_view->isColumnHidden(index);
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible) {
    const int index = columnIndex(fieldName);
    if (index < 0) return;
    // The setting is kept in the model's column as well as in the view. applyColumnSettings reads
    // it back after the columns are reset.
    m_model->changeColumn(index, [&](FieldColumn& c) { c.setVisible(visible); });
    m_view->setColumnHidden(index, !visible);
    // The frozen view copies the main view's hidden state.
    syncFrozenColumns();
}

int DataGrid::columnWidth(const QString& fieldName) const {
    const int index = columnIndex(fieldName);
    return index >= 0 ? m_view->columnWidth(index) : 0;
}

void DataGrid::setColumnWidth(const QString& fieldName, int width) {
    const int index = columnIndex(fieldName);
    if (index < 0) return;
    m_model->changeColumn(index, [&](FieldColumn& c) { c.setWidth(width); });
    // Setting the view width fires sectionResized, which copies the width into the frozen view.
    m_view->setColumnWidth(index, width);
}

QStringList DataGrid::visualColumnOrder() const {
    QStringList names;
    const QHeaderView* header = m_view->horizontalHeader();
    // logicalIndex turns each on-screen position into a model column, so the names follow the
    // user's order. Hidden columns are included.
    for (int visual = 0; visual < header->count(); ++visual) names << m_model->column(header->logicalIndex(visual)).fieldName();
    return names;
}

// A column is as wide as it was set, or as its field's values need when it was not; never
// narrower than its title broken onto the header's two lines, nor than the digits it must show.
int DataGrid::fittedColumnWidth(int column) const {
    const QFontMetrics metrics(m_view->font());
    const QHeaderView* header = m_view->horizontalHeader();
    const FieldColumn& c = m_model->column(column);
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    int width = c.width();
    if (width <= 0) {
        const Field* field = m_model->fieldAt(column);
        // Unset width with a string field of size 100, average char width 7: 40*7+8 = 288 px. With
        // no field the width is 64 px.
        width = field != nullptr ? displayChars(*field) * metrics.averageCharWidth() + 8 : 64;
    }
    const QFontMetrics titleMetrics(header->font());
    // The width is at least the narrowest width that wraps the title onto kTitleLines lines, and
    // at least the header's minimum section size.
    width = std::max({width, titleWidthOnLines(titleMetrics, title, kTitleLines, header), header->minimumSectionSize()});
    // With valueDigits 7, a widest digit of 8 px and a text margin m, the column is at least
    // 56+2m+1 px wide.
    if (c.valueDigits() > 0) width = std::max(width, digitsCellWidth(metrics, c.valueDigits(), m_view));
    return width;
}

void DataGrid::setColumnValueDigits(const QString& fieldName, int digits) {
    const int index = columnIndex(fieldName);
    if (index < 0) return;
    m_model->changeColumn(index, [&](FieldColumn& c) { c.setValueDigits(digits); });
    // The width is fitted again at once, so a column too narrow for the new digit count widens.
    m_view->setColumnWidth(index, fittedColumnWidth(index));
}

void DataGrid::applyColumnSettings() {
    const QFontMetrics metrics(m_view->font());
    // The frozen view's titles take the main view's height.
    QHeaderView* titles = m_view->horizontalHeader();
    // The header is tall enough for kTitleLines wrapped lines. updateFrozenGeometry gives the
    // frozen header this same height.
    titles->setMinimumHeight(titleHeightOnLines(titles->fontMetrics(), kTitleLines, titles));
    for (int i = 0; i < m_model->columnCount(); ++i) {
        m_view->setColumnHidden(i, !m_model->column(i).visible());
        // Any width set earlier through setColumnWidth is kept in the column, so fittedColumnWidth
        // starts from it.
        m_view->setColumnWidth(i, fittedColumnWidth(i));
    }
    // Room in the row indicator for the marker and seven-digit record numbers.
    const int markerWidth = std::max(metrics.height() * 2 / 3, 8);
    m_view->verticalHeader()->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("9999999")) + markerWidth + 14);
    syncFrozenColumns();
    updateFindDialogColumns();
}

// ---- frozen columns ----

void DataGrid::setFrozenColumnCount(int count) {
    // Negative counts become 0, which leaves no column frozen and hides the frozen view.
    m_frozenCount = std::max(count, 0);
    syncFrozenColumns();
}

bool DataGrid::isFrozenColumn(int column) const {
    if (m_frozenCount <= 0 || column < 0) return false;
    // Frozen means among the first m_frozenCount positions in visual order, hidden sections
    // included. With a count of 2 and the first visual column hidden, only one frozen column
    // shows.
    return m_view->horizontalHeader()->visualIndex(column) < m_frozenCount;
}

void DataGrid::syncFrozenColumns() {
    // The frozen view takes the main view's order, widths and hidden columns, never the reverse.
    QScopedValueRollback<bool> syncing(m_syncingFrozen, true);
    QHeaderView* mainHeader = m_view->horizontalHeader();
    QHeaderView* frozenHeader = m_frozen->horizontalHeader();
    bool anyShown = false;
    for (int visual = 0; visual < mainHeader->count(); ++visual) {
        const int column = mainHeader->logicalIndex(visual);
        const int at = frozenHeader->visualIndex(column);
        // Positions are fixed from left to right, so after step v the first v+1 positions match.
        // For main order [2,0,1] and frozen [0,1,2], column 2 moves to position 0, and the rest
        // then already match.
        if (at != visual) frozenHeader->moveSection(at, visual);
    }
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // A column shows in the frozen view only when it is frozen and visible in the main view.
        const bool shown = isFrozenColumn(column) && !m_view->isColumnHidden(column);
        m_frozen->setColumnHidden(column, !shown);
        if (shown) {
            m_frozen->setColumnWidth(column, m_view->columnWidth(column));
            anyShown = true;
        }
    }
    // With no frozen column shown, the frozen view is hidden, and updateFrozenGeometry then does
    // nothing.
    m_frozen->setVisible(anyShown);
    updateFrozenGeometry();
}

std::pair<int, int> DataGrid::shownRows() const {
    // {0,-1} is an empty range, given while the view is hidden or holds no rows.
    if (!m_view->isVisible()) return {0, -1};
    const QHeaderView* rowNumbers = m_view->verticalHeader();
    const int first = rowNumbers->logicalIndexAt(0);
    if (first < 0) return {0, -1};
    // Below the last row logicalIndexAt gives -1, so a list shorter than the viewport ends at its
    // last row.
    const int last = rowNumbers->logicalIndexAt(m_view->viewport()->height() - 1);
    return {first, last >= 0 ? last : m_model->rowCount() - 1};
}

void DataGrid::updateFrozenGeometry() {
    if (m_frozen == nullptr || !m_frozen->isVisibleTo(m_view)) return;
    int width = 0;
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (isFrozenColumn(column) && !m_view->isColumnHidden(column)) width += m_view->columnWidth(column);
    const QRect viewport = m_view->viewport()->geometry();
    const QHeaderView* header = m_view->horizontalHeader();
    // The frozen view starts at the header's top, so its own header covers the main header over
    // the frozen columns.
    const int top = header->isVisible() ? header->geometry().top() : viewport.top();
    // In right-to-left layout the first visual columns are at the right edge. With viewport right
    // 799 and width 150, x is 650.
    const int x = m_view->isRightToLeft() ? viewport.right() - width + 1 : viewport.left();
    m_frozen->horizontalHeader()->setFixedHeight(header->height());
    m_frozen->setGeometry(x, top, width, viewport.bottom() - top + 1);
    // Raised above the main view's viewport and header, which are siblings it overlaps.
    m_frozen->raise();
}

// ---- other settings ----

void DataGrid::setEditingEnabled(bool enabled) {
    m_editingEnabled = enabled;
    // The flag is kept in the grid and also handed to the model.
    m_model->setEditingEnabled(enabled);
}

void DataGrid::setFooterRowCount(int rows) {
    m_footerRows = std::max(rows, 0);
    // The height is rows × (line height + 4): two rows with a font height of 15 give 38 px.
    m_footer->setFixedHeight(m_footerRows * (QFontMetrics(m_footer->font()).height() + 4));
    m_footer->setVisible(m_footerRows > 0);
}

QFont DataGrid::footerFont() const { return m_footer->font(); }

void DataGrid::setFooterFont(const QFont& font) {
    m_footer->setFont(font);
    // A new font changes the line height, so the footer height is worked out again.
    setFooterRowCount(m_footerRows);
}

// isVisibleTo(this) answers whether the panel is set to show, even while the grid itself is
// hidden.
bool DataGrid::searchPanelVisible() const { return m_searchPanel->isVisibleTo(this); }

void DataGrid::setSearchPanelVisible(bool visible) { m_searchPanel->setVisible(visible); }

// ---- current row and cell ----

int DataGrid::currentRow() const { return m_model->currentRow(); }

int DataGrid::currentColumn() const {
    const QModelIndex index = m_view->currentIndex();
    // Gives -1 when the view has no current cell.
    return index.isValid() ? index.column() : -1;
}

// An unknown field name gives -1, which focusColumn ignores.
void DataGrid::setCurrentColumn(const QString& fieldName) { focusColumn(columnIndex(fieldName)); }

std::vector<int> DataGrid::selectedRecNos() const {
    std::vector<int> recNos;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows) {
        const int recNo = m_model->recNoAt(index.row());
        // Rows whose record number is not positive are left out. The list is sorted ascending
        // whatever order the rows were selected in.
        if (recNo > 0) recNos.push_back(recNo);
    }
    std::sort(recNos.begin(), recNos.end());
    return recNos;
}

bool DataGrid::isEditing() const { return editingDelegate() != nullptr; }

CellDelegate* DataGrid::editingDelegate() const {
    // The main view's delegate is asked first.
    if (m_delegate->openEditor() != nullptr) return m_delegate;
    if (m_frozenDelegate->openEditor() != nullptr) return m_frozenDelegate;
    return nullptr;
}

std::vector<int> DataGrid::visibleColumnsInOrder() const {
    std::vector<int> columns;
    const QHeaderView* header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!m_view->isColumnHidden(column)) columns.push_back(column);
    }
    return columns;
}

// The dataset moved by itself (a post, a cancel, code of the window): the view follows. Typed
// text of the row left behind no longer belongs to the current row and is dropped.
void DataGrid::followDataSetRow(int row) {
    // A negative row means there is nothing to follow.
    if (row < 0) return;
    // The view follows to the column the user moved to, without passing the current one first.
    int column = m_userMove && m_moveColumn >= 0 ? m_moveColumn : currentColumn();
    if (column < 0) {
        const std::vector<int> shown = visibleColumnsInOrder();
        // With no current cell the first shown column is taken, or column 0 when every column is
        // hidden.
        column = shown.empty() ? 0 : shown.front();
    }
    const QModelIndex target = m_model->index(row, column);
    // The view is left alone when it is already on that cell.
    if (!target.isValid() || m_view->currentIndex() == target) return;
    // An editor on another row is discarded. One on the same row keeps its typed text.
    if (CellDelegate* delegate = editingDelegate(); delegate != nullptr && delegate->editorIndex().row() != row)
        delegate->discardOpenEditor();
    // m_syncing makes prepareCurrentChange let this change through without committing editors or
    // moving the dataset again.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    // A move the user started selects by itself (a record selection may grow); any other
    // move clears the selection.
    m_view->selectionModel()->setCurrentIndex(target, m_userMove ? QItemSelectionModel::NoUpdate
                                                                 : QItemSelectionModel::ClearAndSelect);
}

// The dataset asks for a field's control (a required field without a value): the grid goes to
// that field's column and takes the focus.
void DataGrid::focusColumn(int column) {
    if (column < 0 || m_model->currentRow() < 0) return;
    const QModelIndex target = m_model->index(m_model->currentRow(), column);
    {
        // The change goes through the guard like any other, but m_syncing keeps the dataset where
        // it is.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    // The focus is taken only while the grid is shown and no editor is open, so an open editor
    // keeps its caret.
    if (m_view->isVisible() && !isEditing()) m_view->setFocus(Qt::OtherFocusReason);
}

// The guard of every current-cell change. It returns false to refuse the change and puts the cell
// actually made current in landed.
bool DataGrid::prepareCurrentChange(const QModelIndex& target, QModelIndex& landed) {
    landed = target;
    if (m_syncing || !target.isValid()) return true;
    // Leaving the current cell first writes any typed text. A refused text stops the move, so the
    // editor stays open on its cell.
    if (target != m_view->currentIndex() && !commitEditors()) return false;
    // Within the dataset's current row only the column changes, and the dataset does not move.
    if (target.row() == m_model->currentRow()) return true;
    const int column = target.column();
    // moveToRow makes the model call followDataSetRow. These flags make that call keep the target
    // column and leave the selection to the view.
    QScopedValueRollback<bool> userMove(m_userMove, true);
    QScopedValueRollback<int> moveColumn(m_moveColumn, column);
    // A failed move, such as a post of the old row that raised an error, is reported through the
    // handler, and the change is refused.
    if (!runGuarded(m_errorHandler, [&] { m_model->moveToRow(target.row()); })) return false;
    const int row = m_model->currentRow();
    if (row < 0) return false;
    // The dataset may end on another row than target.row(). The view then lands on the row it
    // reached, in the target column.
    landed = m_model->index(row, column);
    return true;
}

// ---- editing ----

bool DataGrid::commitEditors() {
    // The main view's editor is committed first. The first refusal stops the loop and leaves that
    // editor open.
    for (CellDelegate* delegate : {m_delegate, m_frozenDelegate}) {
        if (delegate->openEditor() == nullptr) continue;
        if (!delegate->commitOpenEditor()) return false;
        // The editor closes only after its text is written.
        delegate->closeOpenEditor();
    }
    return true;
}

void DataGrid::closeEditors(bool commit) {
    if (commit) {
        // The result is not used here. A refused editor simply stays open.
        commitEditors();
        return;
    }
    m_delegate->discardOpenEditor();
    m_frozenDelegate->discardOpenEditor();
}

// Before a post the dataset asks for typed text: it is written here, and a refusal fails the post.
void DataGrid::writePendingEdits() {
    // commitEditorText holds m_committing while assignText runs. A request for pending edits that
    // comes during that time returns here at once.
    if (m_committing) return;
    CellDelegate* delegate = editingDelegate();
    if (delegate == nullptr || !delegate->editorHasPendingText()) return;
    QScopedValueRollback<bool> committing(m_committing, true);
    QLineEdit* editor = delegate->openEditor();
    // There is no runGuarded here, so an error from assignText leaves this method.
    // setModified(false) is then skipped, and the text stays pending in the editor.
    m_model->assignText(delegate->editorIndex().column(), editor->text());
    editor->setModified(false);
}

int DataGrid::editorMaxLength(const QModelIndex& index) const {
    return editorLengthOf(m_model->column(index.column()), m_model->fieldAt(index.column()));
}

bool DataGrid::editorTextEdited(const QModelIndex& index) {
    const bool done = runGuarded(m_errorHandler, [&] {
        m_model->moveToRow(index.row());
        // The row goes into edit state only when the dataset really reached the editor's row.
        if (m_model->currentRow() == index.row()) m_model->beginEdit();
    });
    // The row could not be entered when the guarded call failed or the dataset stayed elsewhere.
    if (done && m_model->currentRow() == index.row()) return true;
    // The editor goes (the row could not be changed: a message said why); the keys come back to
    // the grid on the same cell, not to whatever control follows it.
    m_view->setFocus(Qt::OtherFocusReason);
    return false;
}

bool DataGrid::commitEditorText(const QModelIndex& index, const QString& text) {
    // A commit started while another one runs is refused, so the editor stays open.
    if (m_committing) return false;
    QScopedValueRollback<bool> committing(m_committing, true);
    return runGuarded(m_errorHandler, [&] {
        m_model->moveToRow(index.row());
        // The text is written only while the dataset stands on the editor's row.
        if (m_model->currentRow() != index.row()) return;
        m_model->assignText(index.column(), text);
    });
}

// ---- the rest of a long list's rows ----

void DataGrid::rowsPainted() {
    // Each paint while rows are still unread queues one read of the rest.
    if (!m_model->rowMapFinished()) finishRowMapSoon();
}

void DataGrid::finishRowMapSoon() {
    // At most one read is queued. The flag is cleared before the read runs, so a later paint can
    // queue again.
    if (m_rowMapFinishQueued) return;
    m_rowMapFinishQueued = true;
    // A zero timeout runs the read once control returns to the event loop, after the current
    // paint.
    QTimer::singleShot(0, this, [this] {
        m_rowMapFinishQueued = false;
        finishRowMap();
    });
}

bool DataGrid::finishRowMap() {
    // Returns false when reading the rows raised an error, which the handler has reported.
    return runGuarded(m_errorHandler, [this] { m_model->finishRowMap(); });
}

// ---- keys ----

bool DataGrid::handleKey(QKeyEvent& event, bool runHook) {
    // A key may lead anywhere in the list (Ctrl+End, Page Down, a search, a delete): all of it is
    // known first.
    finishRowMap();
    // The onKeyDown hook sees the key first and may replace it.
    const int key = runHook ? keyAfterHook(onKeyDown, *this, m_errorHandler, event) : event.key();
    if (stoppedByHook(key, event)) return true;
    const bool consumed = gridKey(key, event.modifiers());
    // A key the hook replaced counts as handled even when gridKey did not use it, so the view
    // never acts on the original key.
    return consumed || key != event.key();
}

bool DataGrid::gridKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // sharedGridKey handles keys common to both grids and gives no value for other keys. Its
    // insert action inserts without appending.
    if (const std::optional<bool> used = sharedGridKey(*this, key, modifiers, [&] { m_model->insertRow(false); }))
        return *used;
    DataSet* ds = m_model->isActive() ? m_model->dataSet() : nullptr;
    switch (key) {
        case Qt::Key_Down: {
            // Only a plain Down, on an active dataset that allows appends, can append.
            if (ctrl || shift || alt || ds == nullptr || !m_model->allowedOperations().testFlag(alopAppend)) return false;
            // The grid is at its end when it has no rows or the current row is the last one.
            const bool atEnd = m_model->rowCount() == 0 || m_model->currentRow() == m_model->rowCount() - 1;
            if (!atEnd) return false;
            // Below the last row a new row is appended, unless the last row is a new one nobody
            // has changed yet.
            if (!m_model->currentRowIsUntouchedNew()) runGuarded(m_errorHandler, [&] { m_model->insertRow(true); });
            return true;
        }
        case Qt::Key_F:
            if (!ctrl || alt) return false;
            // Ctrl+Shift+F, or Ctrl+F while the panel is hidden, opens the dialog. Otherwise the
            // panel takes the input.
            if (shift || !searchPanelVisible()) showFindDialog();
            else m_searchPanel->activate();
            return true;
        case Qt::Key_F3: {
            FindOptions options = m_findDialog ? m_findDialog->options() : FindOptions{};
            // Non-empty panel text wins over the dialog's options and is searched with default
            // options. Shift searches backward.
            if (searchPanelVisible() && !m_searchPanel->text().isEmpty()) {
                options = FindOptions{};
                options.text = m_searchPanel->text();
            }
            options.backward = shift;
            // Empty search text does nothing, but F3 is still consumed.
            if (!options.text.isEmpty() && !findNext(options)) QApplication::beep();
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (alt || ctrl) return false;
            // The step goes forward unless Shift is held or the key is Backtab.
            stepCell(!shift && key != Qt::Key_Backtab);
            return true;
        default: return false;
    }
}

// Enter and Tab go through the cells as a clerk reads them: to the next shown column (right to
// left), from the last one to the first column of the next row, and past the last row to a new
// row where appending is allowed, as Down does there. Shift goes back, up to the first cell.
void DataGrid::stepCell(bool forward) {
    const std::vector<int> columns = visibleColumnsInOrder();
    const QModelIndex current = m_view->currentIndex();
    if (columns.empty() || !current.isValid() || !m_model->isActive()) return;
    const auto at = std::find(columns.begin(), columns.end(), current.column());
    // place is the current column's position among shown columns, plus or minus one. With columns
    // [3,1,4] and current column 1, forward gives column 4 and back gives column 3. A current
    // column that is not shown counts as position 0.
    const int place = (at == columns.end() ? 0 : static_cast<int>(at - columns.begin())) + (forward ? 1 : -1);
    const int last = static_cast<int>(columns.size()) - 1;
    int row = current.row();
    int column = 0;
    if (place >= 0 && place <= last) {
        column = columns[static_cast<std::size_t>(place)];
    } else if (!forward) {
        // Going back from the first cell of the first row stays there.
        if (row == 0) return;
        --row;
        column = columns.back();
    } else if (row + 1 < m_model->rowCount()) {
        ++row;
        column = columns.front();
    } else {
        // A row is appended only where appends are allowed and the current row is not already an
        // untouched new row. Repeated Enter therefore adds one blank row, not many.
        if (!m_model->allowedOperations().testFlag(alopAppend) || m_model->currentRowIsUntouchedNew()) return;
        if (!runGuarded(m_errorHandler, [&] { m_model->insertRow(true); })) return;
        row = m_model->currentRow();
        column = columns.front();
    }
    // Setting the index goes through prepareCurrentChange, which commits editors and moves the
    // dataset.
    if (row >= 0) m_view->setCurrentIndex(m_model->index(row, column));
}

bool DataGrid::editorKeyPress(QLineEdit& editor, const QModelIndex&, QKeyEvent& event) {
    finishRowMap();
    // The onKeyDown hook sees the editor's key first, as in handleKey.
    const int key = editorKeyAfterHook(onKeyDown, *this, m_errorHandler, event, m_keyInFlight);
    if (stoppedByHook(key, event)) return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    CellDelegate* delegate = editingDelegate();
    if (delegate == nullptr) return false;
    switch (key) {
        case Qt::Key_Escape:
            // Esc first takes back what was typed in the cell; on an untouched cell it cancels the row.
            if (editor.isModified()) {
                delegate->discardOpenEditor();
            } else {
                // Both branches discard the typed text. Only on an untouched cell is the row
                // cancelled, and only while the dataset is in an editing state.
                delegate->discardOpenEditor();
                if (isEditingState(m_model->dataSet())) runGuarded(m_errorHandler, [&] { m_model->cancelRow(); });
            }
            // The focus goes back to the view, so the next keys reach the grid.
            m_view->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The cell's text is written and the next cell in reading order becomes current;
            // a refused text keeps the caret in the cell.
            if (alt || ctrl) return true;
            if (commitEditors()) {
                m_view->setFocus();
                // The view takes the focus before stepping, so the new cell is not edited by
                // leftover focus handling.
                stepCell(!modifiers.testFlag(Qt::ShiftModifier) && key != Qt::Key_Backtab);
            }
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            if (alt) return false;
            // A refused commit consumes the key and keeps the editor open.
            if (!commitEditors()) return true;
            m_view->setFocus();
            // The copy carries the key the hook may have replaced. The view's own key handling
            // moves by it when gridKey does not use it, as for Down above the last row.
            QKeyEvent copy(event.type(), key, modifiers, event.text());
            if (!gridKey(key, modifiers)) m_view->defaultKeyPress(&copy);
            return true;
        }
        case Qt::Key_Delete:
            // A plain Delete stays with the editor, which deletes characters, unless the hook
            // replaced it.
            if (!ctrl || !m_model->allowedOperations().testFlag(alopDelete)) return key != event.key();
            // Ctrl+Delete drops the typed text before the record is deleted.
            delegate->discardOpenEditor();
            m_view->setFocus();
            deleteCurrentRecordOf(*this);
            return true;
        // Other keys go to the editor unless the hook replaced them.
        default: return key != event.key();
    }
}

void DataGrid::onFocusChanged(QWidget* old, QWidget* now) { cancelUntouchedRowOnLeaving(*this, old, now); }

// ---- drawing ----

void DataGrid::cellDrawParams(const QModelIndex& index, DrawCellParams& params) const {
    const GridCell cell{index.row(), &m_model->column(index.column()), m_model->fieldAt(index.column())};
    // The drawing hook takes a non-const grid, so the constness of this method is cast away.
    applyDrawHook(onAdvDrawDataCell, const_cast<DataGrid&>(*this), cell, params);
}

bool DataGrid::cellHighlighted(const QModelIndex& index) const {
    // Cells are highlighted only while the panel is shown with text. Searches from the dialog
    // highlight nothing.
    if (!searchPanelVisible() || m_searchPanel->text().isEmpty()) return false;
    FindOptions options;
    options.text = m_searchPanel->text();
    return cellMatches(index.data(Qt::DisplayRole).toString(), options);
}

// ---- search ----

bool DataGrid::findNext(const FindOptions& options) {
    // All rows are read first so that the search covers the whole list. A failed read counts as
    // not found.
    if (options.text.isEmpty() || !m_model->isActive() || !finishRowMap()) return false;
    // Explicit columns from the options are used as given. Otherwise the shown columns are
    // searched in visual order.
    const std::vector<int> columns = options.columns.empty() ? visibleColumnsInOrder() : options.columns;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FoundCell found;
    {
        const ModelReadPass pass(*m_model);
        // The search starts from the dataset's current row.
        found = findInRows(m_model->rowCount(), m_model->currentRow(), columns, options,
                           [this](int row, QStringList& texts) { return m_model->readRowTexts(row, texts); });
    }
    QApplication::restoreOverrideCursor();
    if (found.row < 0) return false;
    m_view->setCurrentIndex(m_model->index(found.row, found.column));
    // The move goes through the guard, so it can be refused or land elsewhere. Success means the
    // dataset ended on the found row.
    return m_model->currentRow() == found.row;
}

void DataGrid::updateFindDialogColumns() {
    if (!m_findDialog) return;
    std::vector<std::pair<int, QString>> titles;
    // The dialog lists the shown columns by their titles, in visual order.
    for (int column : visibleColumnsInOrder()) titles.emplace_back(column, m_model->headerData(column, Qt::Horizontal).toString());
    m_findDialog->setColumns(titles);
}

void DataGrid::showFindDialog() {
    // The dialog is made on first use as the grid's child and is kept. F3 later reuses its
    // options.
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this);
        connect(m_findDialog, &FindDialog::findNextRequested, this, [this](const FindOptions& options) {
            if (!findNext(options)) showNotFound();
        });
    }
    updateFindDialogColumns();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    // The text box takes the focus, so typing starts a new search text at once.
    m_findDialog->textEdit()->setFocus();
}

void DataGrid::showNotFound() { dialogs::rtlMessageDlg(kNotFound, dialogs::mtInformation, {dialogs::mbOK}, 0); }

// ---- clipboard ----

void DataGrid::copyToClipboard() {
    const std::vector<int> columns = visibleColumnsInOrder();
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // With rows selected, whole rows are copied: shown columns in visual order, rows ascending.
    // Otherwise the current cell's display text is copied.
    if (!rows.isEmpty()) {
        std::vector<int> order;
        for (const QModelIndex& index : rows) order.push_back(index.row());
        std::sort(order.begin(), order.end());
        std::vector<QStringList> table;
        QStringList texts;
        for (int row : order) {
            // A row whose texts cannot be read is left out.
            if (!m_model->readRowTexts(row, texts)) continue;
            QStringList line;
            // value() gives an empty string for a column past the end of the row's texts.
            for (int column : columns) line << texts.value(column);
            table.push_back(line);
        }
        QApplication::clipboard()->setText(clipboardText(table));
        return;
    }
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid()) QApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

void DataGrid::cutToClipboard() {
    copyToClipboard();
    // Cut clears only the current cell, and only when no rows are selected. Selected rows are
    // copied but kept.
    if (m_view->selectionModel()->selectedRows().isEmpty()) clearCurrentCell();
}

void DataGrid::clearCurrentCell() {
    const QModelIndex current = m_view->currentIndex();
    // Nothing happens without a current cell or when the cell cannot be edited.
    if (!current.isValid() || !m_model->cellEditable(current.row(), current.column())) return;
    runGuarded(m_errorHandler, [&] {
        m_model->moveToRow(current.row());
        m_model->assignText(current.column(), QString());
    });
}

// Pasted lines go to the current row and those below it (appended when allowed past the last
// row), their tab-separated cells to the current column and those after it in visual order.
void DataGrid::pasteFromClipboard() {
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || !m_model->isActive()) return;
    const std::vector<QStringList> table = parseClipboardText(QApplication::clipboard()->text());
    if (table.empty()) return;
    const std::vector<int> columns = visibleColumnsInOrder();
    const auto first = std::find(columns.begin(), columns.end(), current.column());
    // When the current column is hidden, nothing is pasted.
    if (first == columns.end()) return;
    const std::size_t start = static_cast<std::size_t>(first - columns.begin());
    runGuarded(m_errorHandler, [&] {
        int row = current.row();
        m_model->moveToRow(row);
        for (std::size_t line = 0; line < table.size(); ++line) {
            if (line > 0) {
                if (row + 1 < m_model->rowCount()) {
                    // Each further line goes to the next row. Past the last row a row is appended
                    // where allowed, otherwise pasting stops. Three lines pasted on the last row
                    // append two rows.
                    m_model->moveToRow(row + 1);
                } else if (m_model->allowedOperations().testFlag(alopAppend)) {
                    m_model->insertRow(true);
                } else {
                    break;
                }
                row = m_model->currentRow();
            }
            // Cells beyond the last shown column are dropped: starting at the third of four shown
            // columns, a line of five cells writes two.
            for (std::size_t cell = 0; cell < static_cast<std::size_t>(table[line].size()) && start + cell < columns.size(); ++cell) {
                const int column = columns[start + cell];
                // Cells that cannot be edited keep their values, and the rest of the line is still
                // written.
                if (m_model->cellEditable(row, column)) m_model->assignText(column, table[line][static_cast<int>(cell)]);
            }
        }
    });
}

}  // namespace grids
