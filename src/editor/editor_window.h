// EditorWindow: the editor's one window, shown modally once the user has chosen a list file.
// When shown it pairs the chosen file with its partner and hands the pair on to the list
// document; every handler runs inside the error display guard.
#pragma once

#include "editor/list_pairing.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor {

class EditorWindow : public QDialog {
public:
    // Opens the paired list: the folder and the two bare names.
    using ListOpener = std::function<void(const ListFilePair& pair)>;

    explicit EditorWindow(QString listFileName, QWidget* parent = nullptr);
    ~EditorWindow() override;

    void setListOpener(ListOpener opener) { m_listOpener = std::move(opener); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The handlers, each run inside the guard by the window event that raises it.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    void openListFiles();
    void closeListTables();

    QString m_listFileName;
    ListOpener m_listOpener;
    bool m_shown = false;

    // The current worker row was inserted and not yet posted, cancelled or deleted.
    bool m_currentRecordIsNew = false;
    // Snapshots (name=value lines) of the header row and the worker row, taken when a worker
    // row starts changing.
    std::unique_ptr<std::vector<std::string>> m_currentDSKRecord;
    std::unique_ptr<std::vector<std::string>> m_currentDSWRecord;
};

}  // namespace editor
