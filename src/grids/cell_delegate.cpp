// In-place editing: the editor remembers whether the user typed since its text was last
// written, keys go to the host first, and losing the focus to another control writes the text.
#include "grids/cell_delegate.h"

#include "grids/column_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

namespace grids {

CellDelegate::CellDelegate(CellEditorHost& host, QObject* parent) : QStyledItemDelegate(parent), m_host(host) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (const int length = m_host.editorMaxLength(index); length > 0) editor->setMaxLength(length);
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, editor, [this, editor, cell] {
        editor->setProperty("tarnwellRefused", QVariant());
        if (editor->property("tarnwellEditing").toBool()) return;
        editor->setProperty("tarnwellEditing", true);
        if (!m_host.editorTextEdited(cell)) {
            editor->setModified(false);
            emit const_cast<CellDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    });
    m_editor = editor;
    m_editorIndex = index;
    return editor;
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editorIndex = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Text the user is typing is never replaced by a repaint of the row.
    if (line == nullptr || line->isModified()) return;
    line->setText(index.data(Qt::EditRole).toString());
    line->setModified(false);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr || !line->isModified()) return;
    if (m_host.commitEditorText(index, line->text())) line->setModified(false);
}

bool CellDelegate::editorHasPendingText() const { return m_editor && m_editor->isModified(); }

bool CellDelegate::commitOpenEditor() {
    if (!editorHasPendingText()) return true;
    QLineEdit* editor = m_editor;
    // A text refused once is refused again without a second message, until the user changes it.
    if (editor->property("tarnwellRefused").toString() == editor->text() && editor->property("tarnwellRefused").isValid())
        return false;
    if (!m_host.commitEditorText(m_editorIndex, editor->text())) {
        // The message has been shown; the caret goes back to the refused text, selected, so
        // that what the user types next replaces it.
        if (editor == m_editor) {
            editor->setProperty("tarnwellRefused", editor->text());
            editor->selectAll();
            editor->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    if (editor == m_editor) {
        editor->setModified(false);
        editor->setProperty("tarnwellRefused", QVariant());
    }
    return true;
}

void CellDelegate::discardOpenEditor() {
    if (!m_editor) return;
    QLineEdit* editor = m_editor;
    editor->setModified(false);
    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void CellDelegate::closeOpenEditor() {
    if (!m_editor) return;
    emit closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor == nullptr || editor != m_editor) return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return m_host.editorKeyPress(*editor, m_editorIndex, static_cast<QKeyEvent&>(*event));
        case QEvent::FocusOut: {
            // A switch to another window (a message box) keeps the editor as it is; moving to
            // another control writes the text, and a refused text keeps the editor open.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
                if (w == editor) return false;
            if (QApplication::activeModalWidget() != nullptr && !editor->isActiveWindow()) return false;
            if (commitOpenEditor() && editor == m_editor) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return false;
        }
        default: return QStyledItemDelegate::eventFilter(object, event);
    }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_host.isDataCell(index)) {
        DrawCellParams params;
        params.text = opt.text;
        params.alignment = opt.displayAlignment;
        params.font = opt.font;
        params.background = opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush.color() : QColor();
        params.textColor = opt.palette.color(QPalette::Text);
        m_host.cellDrawParams(index, params);
        opt.text = params.text;
        opt.displayAlignment = params.alignment;
        opt.font = params.font;
        opt.fontMetrics = QFontMetrics(params.font);
        if (params.background.isValid()) opt.backgroundBrush = params.background;
        if (m_host.cellHighlighted(index)) {
            opt.backgroundBrush = QColor(255, 236, 139);
        } else if (opt.state.testFlag(QStyle::State_MouseOver) && !opt.state.testFlag(QStyle::State_Selected)) {
            // Hot tracking: the cell under the pointer is tinted with the selection colour.
            const QColor base = opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush.color()
                                                                          : opt.palette.color(QPalette::Base);
            const QColor tint = opt.palette.color(QPalette::Highlight);
            opt.backgroundBrush = QColor((base.red() * 7 + tint.red()) / 8, (base.green() * 7 + tint.green()) / 8,
                                         (base.blue() * 7 + tint.blue()) / 8);
        }
        opt.palette.setColor(QPalette::Text, params.textColor);
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

// A hint shows the whole text of a cell too narrow for it.
bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const int room = cellTextRoom(option.rect.width(), view);
    if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text, view);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace grids
