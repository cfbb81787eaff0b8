// The last list's folder, read and written as one line of UTF-8.
#include "editor/last_list_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace editor {

namespace {

// Reading and writing both use this one path, so whatever is written is what the next start reads.
QString rememberedFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tarnwell/last-list-folder");
}

}  // namespace

QString lastListFolder() {
    QFile file(rememberedFile());
    // A missing or unreadable file reads as no remembered folder.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString folder = QString::fromUtf8(file.readLine()).trimmed();
    // A folder deleted since it was written is forgotten rather than offered.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberListFolder(const QString& listFileName) {
    const QString folder = QFileInfo(listFileName).absolutePath();
    const QString path = rememberedFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    // QSaveFile writes beside the file and replaces it only on commit, so a failed write leaves
    // the old line whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    // The newline ends the line, and trimmed() strips it again on reading.
    file.write(folder.toUtf8() + '\n');
    file.commit();
}

}  // namespace editor
