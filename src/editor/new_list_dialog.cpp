// Starting a list from nothing in the window.
#include "editor/new_list_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/create_buttons.h"
#include "editor/folder_field.h"
#include "editor/handler_guard.h"
#include "editor/list/list_findings.h"
#include "editor/list/list_month.h"
#include "editor/list/list_year.h"
#include "editor/list/new_list.h"

namespace editor {

namespace {

constexpr const char* kTitle = "ليست تازه";
constexpr const char* kFolderLabel = "پوشه ليست";
// Years a list of these days may have.
constexpr int kFirstYear = 1300;
constexpr int kLastYear = 1499;

// Labels come from fieldLabel, the same source the header panel uses, so both show a field under
// one name.
QString label(std::string_view field) { return QString::fromUtf8(fieldLabel(field).data(), qsizetype(fieldLabel(field).size())); }

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// maxLength caps what the clerk can type, so an overlong detail cannot be entered here.
QLineEdit* textLine(QWidget* parent, const char* name, int maxLength) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setMaxLength(maxLength);
    return line;
}

}  // namespace

NewListDialog::NewListDialog(QWidget* parent, const QString& baseFolder)
    : QDialog(parent),
      m_baseFolder(baseFolder),
      m_folder(new FolderField(this)),
      m_workshop(textLine(this, "workshop", 10)),
      m_year(new QSpinBox(this)),
      m_month(new QComboBox(this)),
      m_name(textLine(this, "name", 30)),
      m_employer(textLine(this, "employer", 30)),
      m_address(textLine(this, "address", 40)),
      m_listNumber(textLine(this, "listNumber", 12)) {
    setObjectName(QStringLiteral("dlgNewList"));
    setWindowTitle(QString::fromUtf8(kTitle));
    m_year->setObjectName(QStringLiteral("year"));
    m_year->setRange(kFirstYear, kLastYear);
    m_year->setValue(std::clamp(currentPersianYear(), kFirstYear, kLastYear));
    m_month->setObjectName(QStringLiteral("month"));
    // Each month item carries its number, 1 to 12, as data. The current month's index is that
    // number minus one, so month 8 selects index 7.
    for (int month = 1; month <= 12; ++month) m_month->addItem(utf8(persianMonthName(month)), month);
    m_month->setCurrentIndex(currentPersianMonth() - 1);
    // The list number starts as "01"; the clerk may change it.
    m_listNumber->setText(QStringLiteral("01"));

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(kFolderLabel), m_folder);
    form->addRow(label("DSK_ID"), m_workshop);
    form->addRow(label("DSK_YY"), m_year);
    form->addRow(label("DSK_MM"), m_month);
    form->addRow(label("DSK_NAME"), m_name);
    form->addRow(label("DSK_FARM"), m_employer);
    form->addRow(label("DSK_ADRS"), m_address);
    form->addRow(label("DSK_LISTNO"), m_listNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(createButtons(*this));

    // The folder follows the year and month until the clerk picks one.
    offerFolder();
    // offerFolder runs once before these connections, so the folder is filled in even if year and
    // month never change.
    connect(m_year, &QSpinBox::valueChanged, this, [this] { offerFolder(); });
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { offerFolder(); });
    m_workshop->setFocus();
}

void NewListDialog::offerFolder() {
    // Once the clerk has picked a folder, changes to the year or month leave it alone.
    if (m_folder->chosen()) return;
    // The offered folder is the base folder joined with the name listMonthFolderName gives for
    // this year and month.
    const std::string name = listMonthFolderName(m_year->value(), m_month->currentData().toInt());
    m_folder->setFolder(QDir(m_baseFolder).filePath(QString::fromStdString(name)));
}

void NewListDialog::accept() {
    WorkshopDetails details;
    // The details are taken as typed, without trimming; createNewList decides what it refuses.
    details.workshopId = m_workshop->text().toStdString();
    details.year = m_year->value();
    details.month = m_month->currentData().toInt();
    details.name = m_name->text().toStdString();
    details.employer = m_employer->text().toStdString();
    details.address = m_address->text().toStdString();
    details.listNumber = m_listNumber->text().toStdString();
    // A folder or a detail the list refuses is said, and the clerk mends it here.
    if (runGuarded([&] { m_files = createNewList(m_folder->folder().toStdString(), details); })) QDialog::accept();
}

}  // namespace editor
