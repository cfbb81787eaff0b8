// The two views of DataGrid: keys and presses go to the grid before the view moves, the frozen
// view shares the main view's model, selection and navigation, and only vertical lines are drawn.
#include "grids/data_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "grids/data_grid.h"
#include "grids/record_table_model.h"

namespace grids {

void RowGuardSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    if (!m_guard || !index.isValid()) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    QModelIndex landed = index;
    if (!m_guard(index, landed)) return;
    QItemSelectionModel::setCurrentIndex(landed.isValid() ? landed : index, command);
}

DataGridView::DataGridView(DataGrid& grid, bool frozen, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_frozen(frozen) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    setAlternatingRowColors(false);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setMouseTracking(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Titles wrap onto the header's lines; none is cut short with an ellipsis.
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // Narrow designed widths (a two-digit month) must hold whatever the font's widest glyph.
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(true);
    verticalHeader()->viewport()->installEventFilter(this);
    const int lineHeight = fontMetrics().height() + 6;
    verticalHeader()->setDefaultSectionSize(lineHeight);
    verticalHeader()->setMinimumSectionSize(lineHeight);
    // The current cell stays marked while the focus is elsewhere.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    if (m_frozen) {
        setFocusPolicy(Qt::NoFocus);
        setFrameStyle(QFrame::NoFrame);
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        horizontalHeader()->setSectionsMovable(false);
    } else {
        horizontalHeader()->setSectionsMovable(true);
        horizontalHeader()->setSectionsClickable(true);
    }
}

QRect DataGridView::frozenArea() const {
    if (m_frozen || m_partner == nullptr || !m_partner->isVisible()) return {};
    const QRect frozen = m_partner->geometry();
    const QRect vp = viewport()->geometry();
    return QRect(frozen.left() - vp.left(), 0, frozen.width(), vp.height());
}

void DataGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (m_frozen) {
        if (m_partner) m_partner->scrollTo(index, hint);
        return;
    }
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || m_grid.isFrozenColumn(index.column())) return;
    // A column that scrolled under the frozen columns is moved out beside them.
    const QRect area = frozenArea();
    const QRect cell = visualRect(index);
    if (area.isEmpty() || !cell.intersects(area)) return;
    const int overlap = isRightToLeft() ? cell.right() - area.left() + 1 : area.right() - cell.left() + 1;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - overlap);
}

bool DataGridView::event(QEvent* event) {
    // Tab keys would otherwise move the focus before the grid's key hook saw them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_grid.handleKey(*key, true)) return true;
    }
    return QTableView::event(event);
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
    if (m_frozen && m_partner) {
        // A key the cell's editor left alone (a bare Ctrl on its way to Ctrl+A) keeps the caret
        // in the editor; only the view's own keys take the focus over to the main view.
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !isAncestorOf(focus)) m_partner->setFocus();
        m_partner->keyPressEvent(event);
        return;
    }
    // The key may reach an editor opened for it; the grid's hook has seen it already then.
    m_grid.setKeyInFlight(event);
    const bool handled = m_grid.handleKey(*event, true);
    if (!handled) QTableView::keyPressEvent(event);
    m_grid.setKeyInFlight(nullptr);
}

// A press on another row first makes that row current in the dataset (posting the row being
// left); when that is refused the press does nothing, and when rows shifted meanwhile (a
// cancelled new row vanished) the current row is shown instead of whatever is now under the pointer.
// The move goes to the pressed column itself: a move to the current column would scroll the view
// back to it before the press looks up the cell under the pointer.
bool DataGridView::pressOnRow(int row, int column) {
    auto* records = qobject_cast<RecordTableModel*>(model());
    if (records == nullptr || row < 0 || row == records->currentRow()) return true;
    const QModelIndex target = records->index(row, std::max(column, 0));
    QModelIndex landed;
    if (!m_grid.prepareCurrentChange(target, landed)) return false;
    return landed.row() == row;
}

void DataGridView::mousePressEvent(QMouseEvent* event) {
    if (m_frozen && m_partner) m_partner->setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton && !pressOnRow(index.row(), index.column()))
        return;
    QTableView::mousePressEvent(event);
}

void DataGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() != currentIndex().row()) return;
    QTableView::mouseDoubleClickEvent(event);
}

void DataGridView::focusInEvent(QFocusEvent* event) {
    if (m_frozen && m_partner) {
        m_partner->setFocus(event->reason());
        return;
    }
    QTableView::focusInEvent(event);
}

// Presses on the row indicator select whole records: a press selects its record alone, with
// Ctrl it toggles the record, with Shift it selects the records from the last pressed one.
// (Done here rather than by the header, whose own row selection misses in a right-to-left view.)
bool DataGridView::eventFilter(QObject* object, QEvent* event) {
    if (object != verticalHeader()->viewport()) return QTableView::eventFilter(object, event);
    if (event->type() == QEvent::MouseButtonDblClick) return true;
    if (event->type() != QEvent::MouseButtonPress) return QTableView::eventFilter(object, event);
    auto* press = static_cast<QMouseEvent*>(event);
    const int row = verticalHeader()->logicalIndexAt(press->position().toPoint());
    if (press->button() != Qt::LeftButton || row < 0 || model() == nullptr) return true;
    setFocus(Qt::MouseFocusReason);
    const int column = std::max(currentIndex().column(), 0);
    if (!pressOnRow(row, column)) return true;
    const Qt::KeyboardModifiers modifiers = press->modifiers();
    selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    int from = row;
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        command = QItemSelectionModel::Toggle;
    } else if (modifiers.testFlag(Qt::ShiftModifier) && m_anchorRow >= 0 && m_anchorRow < model()->rowCount()) {
        from = m_anchorRow;
    }
    if (!modifiers.testFlag(Qt::ShiftModifier)) m_anchorRow = row;
    const QItemSelection rows(model()->index(std::min(from, row), 0),
                              model()->index(std::max(from, row), model()->columnCount() - 1));
    selectionModel()->select(rows, command | QItemSelectionModel::Rows);
    return true;
}

void DataGridView::paintEvent(QPaintEvent* event) {
    {
        // The rows of one paint are read together.
        const ModelReadPass pass(*m_grid.model());
        QTableView::paintEvent(event);
    }
    if (m_wired && !m_frozen) m_grid.rowsPainted();
    // Vertical lines between the columns, down to the bottom of the view even below the last
    // row; no horizontal lines in the data area.
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    painter.setPen(color);
    const int height = viewport()->height();
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        const int x = columnViewportPosition(column);
        const int edge = isRightToLeft() ? x : x + columnWidth(column) - 1;
        if (edge >= 0 && edge < viewport()->width()) painter.drawLine(edge, 0, edge, height);
    }
}

void DataGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (!m_frozen && m_wired) m_grid.updateFrozenGeometry();
}

void DataGridView::updateGeometries() {
    QTableView::updateGeometries();
    if (!m_frozen && m_wired) m_grid.updateFrozenGeometry();
}

bool DataGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A cell is edited in the view that shows it: frozen columns in the frozen view.
    if (m_partner && index.isValid() && m_partner->isVisible() && m_grid.isFrozenColumn(index.column()) != m_frozen)
        return m_partner->edit(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

QModelIndex DataGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (m_frozen && m_partner) return m_partner->moveCursorOf(action, modifiers);
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags DataGridView::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // Whole records are selected on the row indicator; a press in the data area selects the
    // cell alone and dragging over cells selects nothing more.
    if (event != nullptr) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return QItemSelectionModel::ClearAndSelect;
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                return QItemSelectionModel::NoUpdate;
            case QEvent::KeyPress: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                if (key->matches(QKeySequence::SelectAll)) break;
                return QItemSelectionModel::ClearAndSelect;
            }
            default: break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

}  // namespace grids
