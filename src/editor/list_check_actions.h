// The window's list check and recount. A toolbar with the two actions (F9 checks the list), the
// findings panel under the worker grid, the check that runs a slice of rows at a time on the
// window's one thread, and going from a finding to its cell. Once a list is open and its first
// screen drawn, its header's totals are checked against its rows the same way, and a header that
// does not add up is said in the panel without a box and without taking the keyboard from the
// grid. The list-level work is the list core's; this is only the window's side of it.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

#include "editor/list/list_check.h"

class QAction;
class QToolBar;
class QWidget;

namespace grids {
class DataGrid;
class VerticalDataGrid;
}  // namespace grids

namespace editor {

class ListCheckPanel;
class ListDocument;

class ListCheckActions : public QObject {
public:
    ListCheckActions(QWidget& window, ListDocument& document, grids::DataGrid& workers, grids::VerticalDataGrid& header);
    ~ListCheckActions() override;

    QToolBar* toolBar() const { return m_toolBar; }
    ListCheckPanel* panel() const { return m_panel; }
    QAction* checkAction() const { return m_checkAction; }
    QAction* recountAction() const { return m_recountAction; }

    // After a list has opened: its header's totals are checked once the worker grid has drawn.
    void checkTotalsOnceDrawn();
    // F9 and the toolbar: the whole list, the panel shown with the keyboard in its list.
    void checkList();
    // The header's totals made the sums of the rows, after asking.
    void recountTotals();
    // Whether a check is still running.
    bool checking() const { return m_check != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startCheck(CheckScope scope);
    void runSlice();
    void finishCheck();
    void goToFinding(const Finding& finding);
    bool listIsOpen() const;
    ListFiles files() const;

    QWidget& m_window;
    ListDocument& m_document;
    grids::DataGrid& m_workers;
    grids::VerticalDataGrid& m_header;
    QToolBar* m_toolBar;
    QAction* m_checkAction;
    QAction* m_recountAction;
    ListCheckPanel* m_panel;

    std::unique_ptr<ListCheck> m_check;
    CheckScope m_scope = CheckScope::WholeList;
    // Findings of the running check: shown as they come for the whole list; for the totals, only
    // once the check is done and has found something.
    std::vector<Finding> m_found;
    int m_counts[3] = {0, 0, 0};
    QTimer m_slices;
    bool m_waitingForDrawing = false;
};

}  // namespace editor
