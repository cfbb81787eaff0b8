// A field as a grid shows it: a column of DataGrid, a row of VerticalDataGrid. The grid owns
// these descriptions; the field itself is looked up by name in whatever dataset is bound, so a
// column whose field the bound dataset lacks simply shows nothing.
#pragma once

#include <QColor>
#include <QString>

namespace grids {

class FieldColumn {
public:
    explicit FieldColumn(QString fieldName = {}) : m_fieldName(std::move(fieldName)) {}

    const QString& fieldName() const { return m_fieldName; }

    // The title (DataGrid) or label (VerticalDataGrid); empty means the field's display label.
    const QString& title() const { return m_title; }
    void setTitle(QString title) { m_title = std::move(title); }

    // Qt alignment of the title or label; 0 means the grid's default.
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment) { m_titleAlignment = alignment; }

    // Qt alignment of the data cells; 0 means the grid's default (text starts on the reading side).
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Width in pixels; -1 means the grid's default width for the field.
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }

    // Digits the column shows whole at least (a date's eight, an amount's column width); 0: none.
    // The column is widened to them, whatever its width.
    int valueDigits() const { return m_valueDigits; }
    void setValueDigits(int digits) { m_valueDigits = digits; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // A read-only column refuses text editing even when its field would accept it.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // How many characters the in-place editor takes: 0 means the field's size, -1 no cap. A
    // column whose input hook shortens what is typed (a date typed with its separators) needs
    // room for more than the field stores.
    int editorLength() const { return m_editorLength; }
    void setEditorLength(int length) { m_editorLength = length; }

    // Background of the data cells; invalid means the grid's base colour.
    const QColor& color() const { return m_color; }
    void setColor(QColor color) { m_color = std::move(color); }

private:
    QString m_fieldName;
    QString m_title;
    Qt::Alignment m_titleAlignment;
    Qt::Alignment m_alignment;
    int m_width = -1;
    int m_valueDigits = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_editorLength = 0;
    QColor m_color;
};

}  // namespace grids
