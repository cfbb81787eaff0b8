// DataGrid: the spreadsheet-like grid of a dataset's rows, bound to a data source. A search
// panel above, the table in the middle (row indicator with record numbers and the current-row
// marker, titles from the fields' display labels, frozen first columns), a footer row below.
// The grid and the dataset keep the same current row; the grid edits through the fields' text;
// every error of what the user started goes to the error handler.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "grids/cell_delegate.h"
#include "grids/find_dialog.h"
#include "grids/field_column.h"
#include "grids/grid_types.h"
#include "grids/record_table_model.h"
#include "grids/row_search.h"

class QFrame;

namespace dataset {
class DataSource;
class Field;
}  // namespace dataset

namespace grids {

class DataGridView;
class SearchPanel;

class DataGrid : public QWidget, private CellEditorHost {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- binding
    dataset::DataSource* dataSource() const { return m_model->dataSource(); }
    void setDataSource(dataset::DataSource* source);
    void setRowReaderFactory(RecordTableModel::RowReaderFactory factory);
    // Reads rows and columns again (after the data source was pointed at another open dataset).
    void reload();

    // --- columns, addressed by field name (compared without regard to case)
    void setColumns(std::vector<FieldColumn> columns);
    int columnCount() const;
    const FieldColumn* column(const QString& fieldName) const;
    // The model column of a field, or -1.
    int columnIndex(const QString& fieldName) const;
    bool isColumnVisible(const QString& fieldName) const;
    void setColumnVisible(const QString& fieldName, bool visible);
    int columnWidth(const QString& fieldName) const;
    void setColumnWidth(const QString& fieldName, int width);
    // The column shows at least this many digits whole (widened to them now and when rebuilt).
    void setColumnValueDigits(const QString& fieldName, int digits);
    // Titles are broken between their words onto this many lines rather than widen a column.
    static constexpr int kTitleLines = 2;
    // Field names in the order the user sees the columns (after moving them by drag).
    QStringList visualColumnOrder() const;

    // --- settings
    AllowedOperations allowedOperations() const { return m_model->allowedOperations(); }
    void setAllowedOperations(AllowedOperations allowed) { m_model->setAllowedOperations(allowed); }
    bool editingEnabled() const { return m_editingEnabled; }
    void setEditingEnabled(bool enabled);
    // Asks before the grid's own delete (only when deleting is allowed).
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    // An inserted row nobody has changed yet is cancelled when the focus leaves the grid.
    bool cancelOnExit() const { return m_cancelOnExit; }
    void setCancelOnExit(bool cancel) { m_cancelOnExit = cancel; }
    // The first columns (in visual order, hidden ones counted) that stay in place sideways.
    int frozenColumnCount() const { return m_frozenCount; }
    void setFrozenColumnCount(int count);
    int footerRowCount() const { return m_footerRows; }
    void setFooterRowCount(int rows);
    QFont footerFont() const;
    void setFooterFont(const QFont& font);
    bool searchPanelVisible() const;
    void setSearchPanelVisible(bool visible);

    // --- where the user is
    DataGridView* view() const { return m_view; }
    DataGridView* frozenView() const { return m_frozen; }
    SearchPanel* searchPanel() const { return m_searchPanel; }
    FindDialog* findDialog() const { return m_findDialog; }
    RecordTableModel* model() const { return m_model; }
    int currentRow() const;
    // The model column of the current cell, or -1.
    int currentColumn() const;
    void setCurrentColumn(const QString& fieldName);
    // The record numbers of the whole records the user selected, in row order.
    std::vector<int> selectedRecNos() const;
    // Whether an in-place editor is open, and the view it is in.
    bool isEditing() const;

    // --- actions (also on their keys)
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();
    // Empties the current cell's field.
    void clearCurrentCell();
    // Makes the next row (from the current one, wrapping) with a match current; false if none.
    bool findNext(const FindOptions& options);
    void showFindDialog();

    // --- hooks
    KeyDownEvent onKeyDown;
    AdvDrawDataCellEvent onAdvDrawDataCell;
    const ErrorHandler& errorHandler() const { return m_errorHandler; }
    void setErrorHandler(ErrorHandler handler);

    // --- for the views
    bool handleKey(QKeyEvent& event, bool runHook);
    // The main view drew its rows: what a partial row map lacks is read right after.
    void rowsPainted();
    bool prepareCurrentChange(const QModelIndex& target, QModelIndex& landed);
    bool isFrozenColumn(int column) const;
    void setKeyInFlight(const QKeyEvent* event) { m_keyInFlight = event; }
    void updateFrozenGeometry();

signals:
    // The search panel's text changed (the views repaint their highlights).
    void searchTextChanged(const QString& text);

private:
    // CellEditorHost
    void cellDrawParams(const QModelIndex& index, DrawCellParams& params) const override;
    bool cellHighlighted(const QModelIndex& index) const override;
    bool isDataCell(const QModelIndex&) const override { return true; }
    int editorMaxLength(const QModelIndex& index) const override;
    bool editorTextEdited(const QModelIndex& index) override;
    bool commitEditorText(const QModelIndex& index, const QString& text) override;
    bool editorKeyPress(QLineEdit& editor, const QModelIndex& index, QKeyEvent& event) override;

    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    void stepCell(bool forward);
    void followDataSetRow(int row);
    // The first and last rows the view shows; none ({0, -1}) while it is hidden.
    std::pair<int, int> shownRows() const;
    void focusColumn(int column);
    void applyColumnSettings();
    int fittedColumnWidth(int column) const;
    void syncFrozenColumns();
    void writePendingEdits();
    void closeEditors(bool commit);
    bool commitEditors();
    CellDelegate* editingDelegate() const;
    std::vector<int> visibleColumnsInOrder() const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void showNotFound();
    void updateFindDialogColumns();
    // Reads the rest of a partial row map once the event loop runs again.
    void finishRowMapSoon();
    // Reads the rest of a partial row map now; false (the error shown) when it cannot be read.
    bool finishRowMap();

    RecordTableModel* m_model;
    DataGridView* m_view;
    DataGridView* m_frozen;
    CellDelegate* m_delegate;
    CellDelegate* m_frozenDelegate;
    SearchPanel* m_searchPanel;
    QFrame* m_footer;
    QPointer<FindDialog> m_findDialog;
    ErrorHandler m_errorHandler;
    int m_frozenCount = 0;
    int m_footerRows = 0;
    bool m_editingEnabled = true;
    bool m_confirmDelete = true;
    bool m_cancelOnExit = true;
    bool m_syncing = false;
    bool m_userMove = false;
    int m_moveColumn = -1;  // the column a move the user started goes to, while it runs
    bool m_syncingFrozen = false;
    const QKeyEvent* m_keyInFlight = nullptr;
    bool m_committing = false;
    bool m_rowMapFinishQueued = false;
};

}  // namespace grids
