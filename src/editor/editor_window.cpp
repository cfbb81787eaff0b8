// The editor window's life: create, show (pair and open the list), close and destroy.
#include "editor/editor_window.h"

#include "dialogs/rtl_message_dlg.h"
#include "editor/handler_guard.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace editor {

namespace {
constexpr const char* kWindowCaption = "ويرايشگر فايل ليست تامين اجتماعي";
}  // namespace

EditorWindow::EditorWindow(QString listFileName, QWidget* parent)
    : QDialog(parent, Qt::Window), m_listFileName(std::move(listFileName)) {
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setLayoutDirection(Qt::RightToLeft);
    resize(764, 461);
    runGuarded([this] { FormCreate(); });
}

EditorWindow::~EditorWindow() { runGuarded([this] { FormDestroy(); }); }

void EditorWindow::FormCreate() {
    m_currentDSKRecord = std::make_unique<std::vector<std::string>>();
    m_currentDSWRecord = std::make_unique<std::vector<std::string>>();
    m_currentRecordIsNew = false;
}

void EditorWindow::FormShow() { openListFiles(); }

// Posting pending edits before the window goes comes with the list document.
void EditorWindow::FormClose() {}

void EditorWindow::FormDestroy() {
    m_currentDSKRecord.reset();
    m_currentDSWRecord.reset();
}

void EditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown) return;
    m_shown = true;
    runGuarded([this] { FormShow(); });
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // A failed close keeps the window open, so the user can mend the row or cancel it.
    if (runGuarded([this] { FormClose(); })) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    // Esc belongs to the grids (cancelling an edit); it must not close the editor.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The list document closes its tables here before a list is (re)opened; none are open yet.
void EditorWindow::closeListTables() {}

void EditorWindow::openListFiles() {
    closeListTables();
    const PairingOutcome outcome = pairListFiles(m_listFileName.toStdString());
    switch (outcome.status) {
    case PairingStatus::ChosenFileMissing:
        return;
    case PairingStatus::HeaderMissing:
    case PairingStatus::WorkerMissing:
        dialogs::rtlMessageDlg(QString::fromStdString(outcome.message), dialogs::mtError, {dialogs::mbOK}, 0);
        return;
    case PairingStatus::Paired:
        // Choosing the layout and opening the two tables is the list document's part.
        if (m_listOpener) m_listOpener(outcome.pair);
        return;
    }
}

}  // namespace editor
