// The new-list and next-month actions of the window.
#include "editor/list_start_actions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "dialogs/rtl_message_dlg.h"
#include "editor/handler_guard.h"
#include "editor/last_list_folder.h"
#include "editor/list/header_needs.h"
#include "editor/list/list_document.h"
#include "editor/list/list_opening.h"
#include "editor/new_list_dialog.h"
#include "editor/next_month_dialog.h"

namespace editor {

namespace {

constexpr const char* kNewListText = "ليست تازه";
constexpr const char* kNewListTip = "ساختن ليست تازه براي كارگاهي كه هنوز ليستي ندارد (Ctrl+N)";
constexpr const char* kNextMonthText = "ليست ماه بعد";
constexpr const char* kNextMonthTip =
    "ساختن ليست ماه بعد از اين ليست در پوشه اي تازه: همان كارگاه و كارگران، با كاركرد ماه كامل؛ اين ليست دست نمي خورد (Ctrl+M)";
// %1 receives the names of the header fields the row still needs, taken from headerNeeds.
constexpr const char* kLeaveUnwrittenHeader =
    "سرليست هنوز %1 ندارد و نوشته نشده است. آنچه در سرليست وارد كرده ايد كنار گذاشته شود؟";

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// Both tables must exist and be active for a list to count as open.
bool listIsOpen(const ListDocument& document) {
    return document.headerTable() != nullptr && document.workerTable() != nullptr && document.headerTable()->active() &&
           document.workerTable()->active();
}

}  // namespace

bool mayLeaveList(ListDocument& document) {
    // Only a started header row asks the question. Any answer but Yes keeps the clerk in the list,
    // and the row is taken back only after Yes.
    if (document.headerRowPending()) {
        const QString question = QString::fromUtf8(kLeaveUnwrittenHeader)
                                     .arg(utf8(namedFields(headerNeeds(document.headerTable()))));
        if (dialogs::rtlMessageDlg(question, dialogs::mtConfirmation, {dialogs::mbYes, dialogs::mbNo}, 0) !=
            dialogs::mrYes)
            return false;
        document.abandonPendingHeaderRow();
    }
    // Pending edits are written in every case that goes on, whether or not a header row was
    // pending.
    document.postPendingEdits();
    return true;
}

ListStartActions::ListStartActions(QWidget& window, ListDocument& document, OpenList openList)
    : QObject(&window),
      m_window(window),
      m_document(document),
      m_openList(std::move(openList)),
      m_newList(new QAction(QString::fromUtf8(kNewListText), &window)),
      m_nextMonth(new QAction(QString::fromUtf8(kNextMonthText), &window)) {
    setObjectName(QStringLiteral("listStarts"));
    m_newList->setObjectName(QStringLiteral("actNewList"));
    m_newList->setToolTip(QString::fromUtf8(kNewListTip));
    m_newList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_nextMonth->setObjectName(QStringLiteral("actNextMonth"));
    m_nextMonth->setToolTip(QString::fromUtf8(kNextMonthTip));
    m_nextMonth->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Both actions get the window-wide shortcut context and are added to the window, so Ctrl+N and
    // Ctrl+M reach them from any widget in it.
    for (QAction* action : actions()) {
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcuts work wherever the keyboard is in the window.
        window.addAction(action);
    }
    connect(m_newList, &QAction::triggered, this, guarded([this](bool) { startNewList(); }));
    connect(m_nextMonth, &QAction::triggered, this, guarded([this](bool) { makeNextMonth(); }));
}

QList<QAction*> ListStartActions::actions() const { return {m_newList, m_nextMonth}; }

QString ListStartActions::baseFolder() const {
    QString folder;
    // With a list open, its header file's folder is used; without one, the folder of the last
    // list.
    if (listIsOpen(m_document)) folder = QFileInfo(QString::fromStdString(openListFiles(m_document).headerPath)).absolutePath();
    else folder = lastListFolder();
    // With neither, the home folder is offered.
    if (folder.isEmpty()) return QDir::homePath();
    // The open list's own folder is one month's; its neighbours are the other months'.
    QDir above(folder);
    // Example: "/lists/1403-08" gives "/lists". Where cdUp fails, at the root, the folder itself
    // is used.
    return above.cdUp() ? above.absolutePath() : folder;
}

void ListStartActions::startNewList() {
    NewListDialog dialog(&m_window, baseFolder());
    if (dialog.exec() != QDialog::Accepted) return;
    // The chosen worker file is handed to openList, which may still leave the current list open if
    // the clerk chooses to stay.
    m_openList(QString::fromStdString(dialog.files().workerPath));
}

void ListStartActions::makeNextMonth() {
    // With no list open the action does nothing and shows no message.
    if (!listIsOpen(m_document)) return;
    // What the clerk sees is what the next month is made from: pending changes are written first.
    if (!mayLeaveList(m_document)) return;
    const ListFiles source = openListFiles(m_document);
    // The place for next month is worked out from the source files, and the dialog is given both.
    const NextMonthPlace place = nextMonthPlace(source);
    NextMonthDialog dialog(&m_window, source, place);
    if (dialog.exec() != QDialog::Accepted) return;
    // When the clerk chooses to stay in the current list, the note about what came over is not
    // shown.
    if (!m_openList(QString::fromStdString(dialog.made().files.workerPath))) return;
    dialogs::rtlMessageDlg(QString::fromStdString(nextMonthNote(dialog.made())), dialogs::mtInformation,
                           {dialogs::mbOK}, 0);
}

}  // namespace editor
