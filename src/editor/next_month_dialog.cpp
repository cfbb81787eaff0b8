// Making next month's list in the window.
#include "editor/next_month_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/create_buttons.h"
#include "editor/folder_field.h"
#include "editor/handler_guard.h"
#include "editor/list/list_month.h"

namespace editor {

namespace {

// Window title, shown through fromUtf8 because the literal is stored as UTF-8 bytes.
constexpr const char* kTitle = "ليست ماه بعد";
constexpr const char* kWhere = "ليست %1 %2 در اين پوشه ساخته مي شود:";

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

NextMonthDialog::NextMonthDialog(QWidget* parent, ListFiles source, const NextMonthPlace& place)
    : QDialog(parent), m_source(std::move(source)), m_folder(new FolderField(this)) {
    setObjectName(QStringLiteral("dlgNextMonth"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // The month name comes from persianMonthName as a string_view. utf8() converts it with its
    // explicit length, so the text need not end in a null.
    auto* where = new QLabel(QString::fromUtf8(kWhere).arg(utf8(persianMonthName(place.month.month))).arg(place.fullYear), this);
    m_folder->setFolder(QString::fromStdString(place.folder));
    QDialogButtonBox* buttons = createButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(m_folder);
    layout->addWidget(buttons);
    // The minimum width is sixty average characters of the dialog's font, so it grows with the
    // font size.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    // The Ok button takes the focus, so Enter accepts the proposed folder at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void NextMonthDialog::accept() {
    // The dialog closes only when runGuarded reports success. If the write fails, the dialog stays
    // open and m_made keeps its earlier value.
    if (runGuarded([&] { m_made = writeNextMonthList(m_source, m_folder->folder().toStdString()); })) QDialog::accept();
}

}  // namespace editor
