// The table views of DataGrid: the main view, and the frozen view laid over its first columns.
// Both send keys and row changes to the grid first, draw only vertical lines (extended below the
// last row), and hand editing of a cell to whichever of the two shows its column.
#pragma once

#include <QItemSelectionModel>
#include <QTableView>

#include <functional>

namespace grids {

class DataGrid;

// A selection model that asks before the current row changes: leaving an edited row posts it,
// and a row that cannot be left keeps the current index where it is.
class RowGuardSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    // Answers whether the move may happen and where it lands (rows may shift meanwhile).
    using Guard = std::function<bool(const QModelIndex& target, QModelIndex& landed)>;

    RowGuardSelectionModel(QAbstractItemModel* model, QObject* parent) : QItemSelectionModel(model, parent) {}
    void setGuard(Guard guard) { m_guard = std::move(guard); }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    Guard m_guard;
};

class DataGridView : public QTableView {
    Q_OBJECT

public:
    DataGridView(DataGrid& grid, bool frozen, QWidget* parent);

    void setPartner(DataGridView* partner) { m_partner = partner; }
    // Set once the grid has wired both views and cleared when the grid starts going away; outside
    // that time the view tells the grid nothing.
    void setWired() { m_wired = true; }
    void unwire() { m_wired = false; }
    bool isFrozenView() const { return m_frozen; }

    // Keys the grid passed on: the view's own navigation and editing.
    void defaultKeyPress(QKeyEvent* event) { QTableView::keyPressEvent(event); }
    // The viewport rectangle the frozen view covers (empty when none).
    QRect frozenArea() const;
    // Navigation as the main view does it, for the frozen view's keys.
    QModelIndex moveCursorOf(CursorAction action, Qt::KeyboardModifiers modifiers) { return moveCursor(action, modifiers); }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool pressOnRow(int row, int column);

    DataGrid& m_grid;
    bool m_frozen;
    DataGridView* m_partner = nullptr;
    bool m_wired = false;
    int m_anchorRow = -1;
};

}  // namespace grids
