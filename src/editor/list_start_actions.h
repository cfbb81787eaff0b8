// The window's actions that start a list: a new list from nothing (Ctrl+N) and next month's list
// from the open one (Ctrl+M), with Persian labels and tooltips, for the list toolbar beside the
// check. Each asks for its folder in a dialog of its own, writes the list through the list core
// and opens it in the window in place of the list open now; next month's list then tells the
// clerk what came over. Leaving a list (for another, or when the window closes) first asks about
// a header row that was started and not yet written, and writes what is pending.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace editor {

class ListDocument;

// Whether the list open now may be left: a started header row that still lacks its key fields is
// kept only if the clerk says so (false), else taken back; then pending edits are written.
bool mayLeaveList(ListDocument& document);

class ListStartActions : public QObject {
public:
    // openList opens a list file in the window in place of the one open now; false when the clerk
    // chose to stay.
    using OpenList = std::function<bool(const QString& listFile)>;
    ListStartActions(QWidget& window, ListDocument& document, OpenList openList);

    QList<QAction*> actions() const;
    QAction* newListAction() const { return m_newList; }
    QAction* nextMonthAction() const { return m_nextMonth; }

    // Ctrl+N and the toolbar: the dialog for a new list, which then opens.
    void startNewList();
    // Ctrl+M and the toolbar: next month's list from the open one, which then opens with a note.
    void makeNextMonth();

private:
    // Where new lists are offered: the folder that holds the open list's folder.
    QString baseFolder() const;

    QWidget& m_window;
    ListDocument& m_document;
    OpenList m_openList;
    QAction* m_newList;
    QAction* m_nextMonth;
};

}  // namespace editor
