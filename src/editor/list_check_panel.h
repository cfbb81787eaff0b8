// The findings panel under the worker grid: a heading that says where the check stands, a list of
// the findings (kind, row, worker, field, message) and a button that folds the panel away. Enter
// or a double-click on a finding hands it to onFindingChosen; Esc folds the panel. The panel only
// shows: running the check and going to a cell are the window's (ListCheckActions).
#pragma once

#include <QFrame>

#include <functional>
#include <vector>

#include "editor/list/list_findings.h"

class QLabel;
class QToolButton;
class QTreeView;

namespace editor {

class FindingsModel;

class ListCheckPanel : public QFrame {
public:
    explicit ListCheckPanel(QWidget* parent = nullptr);
    ~ListCheckPanel() override;

    void setHeading(const QString& text);
    QString heading() const;
    void clearFindings();
    void addFindings(std::vector<Finding> findings);
    int findingCount() const;
    const Finding& finding(int index) const;
    // The list of findings, for giving it the keyboard.
    QTreeView* list() const { return m_list; }

    std::function<void(const Finding&)> onFindingChosen;
    // The panel was folded away by its button or by Esc.
    std::function<void()> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void fold();

    QLabel* m_heading;
    QToolButton* m_close;
    QTreeView* m_list;
    FindingsModel* m_model;
};

}  // namespace editor
