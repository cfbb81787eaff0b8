// Start-up sequence: file dialog, then the editor window.
#include "editor/start_up.h"

#include "editor/editor_window.h"
#include "editor/last_list_folder.h"

#include <QDir>
#include <QFileDialog>

namespace editor {

namespace {
constexpr const char* kDialogTitle = "انتخاب فايل تامين اجتماعي براي ويرايش";
constexpr const char* kDbfFilter = "DBF file's(*.DBF)";
}  // namespace

std::unique_ptr<QFileDialog> createListFileDialog() {
    auto dialog = std::make_unique<QFileDialog>(nullptr, QString::fromUtf8(kDialogTitle));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QString::fromUtf8(kDbfFilter));
    // Lists written elsewhere are often named dskwor00.dbf: match the pattern in any case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    // Next month's list usually lies beside last month's.
    if (const QString folder = lastListFolder(); !folder.isEmpty()) dialog->setDirectory(folder);
    return dialog;
}

QString askForListFile() {
    const std::unique_ptr<QFileDialog> dialog = createListFileDialog();
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return {};
    rememberListFolder(files.first());
    return files.first();
}

int runStartUp() {
    const QString listFileName = askForListFile();
    if (listFileName.isEmpty()) return 0;  // cancelled: no window at all
    EditorWindow window(listFileName);
    window.exec();
    return 0;
}

}  // namespace editor
