// The in-place editor and the cell painter of both grids. The delegate makes a line editor for a
// cell and draws cells; what typing, committing and special keys mean for the dataset is
// decided by the grid that hosts it (CellEditorHost), so that a refused value keeps the editor
// open with what the user typed.
#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include "grids/grid_types.h"

class QKeyEvent;

namespace grids {

class CellEditorHost {
public:
    virtual ~CellEditorHost() = default;
    // The drawing parameters of a data cell, after the grid's drawing hook has seen them.
    virtual void cellDrawParams(const QModelIndex& index, DrawCellParams& params) const = 0;
    // Whether a data cell shows a match of the search text.
    virtual bool cellHighlighted(const QModelIndex& index) const = 0;
    // Whether a cell is a data cell (the label column of the vertical grid is not).
    virtual bool isDataCell(const QModelIndex& index) const = 0;
    // Longest text the field of a cell takes, or 0 for no limit.
    virtual int editorMaxLength(const QModelIndex& index) const = 0;
    // The user changed the editor's text for the first time: the row goes into edit state.
    // False refuses (the editor is then closed without committing).
    virtual bool editorTextEdited(const QModelIndex& index) = 0;
    // Writes the editor's text into the field; false (the error reported) keeps the editor open.
    virtual bool commitEditorText(const QModelIndex& index, const QString& text) = 0;
    // A key pressed in the editor before the editor acts on it; true when the host used it.
    virtual bool editorKeyPress(QLineEdit& editor, const QModelIndex& index, QKeyEvent& event) = 0;
};

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CellDelegate(CellEditorHost& host, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The editor open in this delegate's view, if any, and its cell.
    QLineEdit* openEditor() const { return m_editor; }
    QModelIndex editorIndex() const { return m_editorIndex; }
    // Whether the open editor holds typed text not yet written into the field.
    bool editorHasPendingText() const;
    // Writes pending editor text into the field; false when the host refused it.
    bool commitOpenEditor();
    // Closes the open editor without writing anything.
    void discardOpenEditor();
    // Closes the open editor after its text has been written.
    void closeOpenEditor();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CellEditorHost& m_host;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

}  // namespace grids
