// VerticalDataGrid: one record of a data source shown as label/value rows. The label column
// (column 0) holds the fields' display labels, word-wrapped; the value column (column 1) is
// edited in place through the fields' text. Rows grow to fit their text, Enter and Tab write the
// value and move between rows, and the grid itself is skipped when Tab moves the focus between
// controls.
#pragma once

#include <QTableView>

#include <vector>

#include "grids/cell_delegate.h"
#include "grids/field_column.h"
#include "grids/field_rows_model.h"
#include "grids/grid_types.h"

namespace grids {

class VerticalDataGrid : public QTableView, private CellEditorHost {
    Q_OBJECT

public:
    explicit VerticalDataGrid(QWidget* parent = nullptr);
    ~VerticalDataGrid() override;

    // --- binding
    dataset::DataSource* dataSource() const { return m_model->dataSource(); }
    void setDataSource(dataset::DataSource* source);
    void reload() { m_model->reload(); }

    // --- rows, addressed by field name (compared without regard to case)
    void setRows(std::vector<FieldColumn> rows);
    int fieldRowCount() const { return m_model->rowCount(); }
    const FieldColumn* fieldRow(const QString& fieldName) const;
    int fieldRowIndex(const QString& fieldName) const { return m_model->rowOf(fieldName); }
    bool isRowVisible(const QString& fieldName) const;
    void setRowVisible(const QString& fieldName, bool visible);

    // --- settings
    int labelColumnWidth() const { return columnWidth(FieldRowsModel::kLabelColumn); }
    void setLabelColumnWidth(int width) { setColumnWidth(FieldRowsModel::kLabelColumn, width); }
    AllowedOperations allowedOperations() const { return m_model->allowedOperations(); }
    void setAllowedOperations(AllowedOperations allowed) { m_model->setAllowedOperations(allowed); }
    bool editingEnabled() const { return m_editingEnabled; }
    void setEditingEnabled(bool enabled);
    bool tabMovesBetweenRows() const { return m_tabs; }
    void setTabMovesBetweenRows(bool tabs) { m_tabs = tabs; }
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    bool cancelOnExit() const { return m_cancelOnExit; }
    void setCancelOnExit(bool cancel) { m_cancelOnExit = cancel; }

    // --- where the user is
    FieldRowsModel* model() const { return m_model; }
    // The row of the current value cell, or -1.
    int currentFieldRow() const;
    void setCurrentFieldRow(const QString& fieldName);
    bool isEditing() const { return m_delegate->openEditor() != nullptr; }

    // --- actions (also on their keys)
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();
    void clearCurrentCell();

    // --- hooks
    KeyDownEvent onKeyDown;
    AdvDrawDataCellEvent onAdvDrawDataCell;
    const ErrorHandler& errorHandler() const { return m_errorHandler; }
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // CellEditorHost
    void cellDrawParams(const QModelIndex& index, DrawCellParams& params) const override;
    bool cellHighlighted(const QModelIndex&) const override { return false; }
    bool isDataCell(const QModelIndex& index) const override { return index.column() == FieldRowsModel::kValueColumn; }
    int editorMaxLength(const QModelIndex& index) const override;
    bool editorTextEdited(const QModelIndex& index) override;
    bool commitEditorText(const QModelIndex& index, const QString& text) override;
    bool editorKeyPress(QLineEdit& editor, const QModelIndex& index, QKeyEvent& event) override;

    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    // Moves to the next or previous shown row; false at either end.
    bool moveRow(bool forward);
    void applyRowSettings();
    void fitRows();
    void fitValueColumn();
    void writePendingEdits();
    void onFocusChanged(QWidget* old, QWidget* now);

    FieldRowsModel* m_model;
    CellDelegate* m_delegate;
    ErrorHandler m_errorHandler;
    const QKeyEvent* m_keyInFlight = nullptr;
    bool m_editingEnabled = true;
    bool m_tabs = true;
    bool m_confirmDelete = true;
    bool m_cancelOnExit = true;
    bool m_committing = false;
};

}  // namespace grids
