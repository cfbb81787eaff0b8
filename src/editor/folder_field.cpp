// The folder line and its dialog button.
#include "editor/folder_field.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace editor {

namespace {

constexpr const char* kBrowseTitle = "انتخاب پوشه";
constexpr const char* kBrowseTip = "انتخاب پوشه از ميان پوشه ها";

}  // namespace

FolderField::FolderField(QWidget* parent) : QWidget(parent), m_line(new QLineEdit(this)), m_browse(new QToolButton(this)) {
    m_line->setObjectName(QStringLiteral("folder"));
    // Paths read left to right whatever the window's direction.
    m_line->setLayoutDirection(Qt::LeftToRight);
    m_browse->setObjectName(QStringLiteral("browseFolder"));
    m_browse->setText(QStringLiteral("…"));
    m_browse->setToolTip(QString::fromUtf8(kBrowseTip));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line, 1);
    layout->addWidget(m_browse);
    connect(m_line, &QLineEdit::textEdited, this, [this] { m_chosen = true; });
    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });
}

QString FolderField::folder() const { return QDir::cleanPath(m_line->text().trimmed()); }

void FolderField::setFolder(const QString& folder) {
    m_line->setText(QDir::toNativeSeparators(folder));
    m_chosen = false;
}

// The dialog opens at the nearest folder of the path that exists; the list goes where it points.
void FolderField::browse() {
    QString start = folder();
    while (!start.isEmpty() && !QFileInfo(start).isDir() && start != QDir::rootPath())
        start = QFileInfo(start).absolutePath();
    const QString chosen = QFileDialog::getExistingDirectory(this, QString::fromUtf8(kBrowseTitle), start,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return;
    m_line->setText(QDir::toNativeSeparators(chosen));
    m_chosen = true;
}

}  // namespace editor
