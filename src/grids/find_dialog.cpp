// Find dialog layout (Persian captions) and the options it gathers.
#include "grids/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace grids {

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_column(new QComboBox(this)), m_match(new QComboBox(this)),
      m_case(new QCheckBox(QStringLiteral("حساس به حروف كوچك و بزرگ"), this)),
      m_up(new QRadioButton(QStringLiteral("بالا"), this)), m_down(new QRadioButton(QStringLiteral("پايين"), this)),
      m_find(new QPushButton(QStringLiteral("جستجوي بعدي"), this)) {
    setWindowTitle(QStringLiteral("جستجو"));
    setModal(false);
    // Each entry stores its MatchKind as int data, which options() casts back.
    m_match->addItem(QStringLiteral("بخشي از متن"), static_cast<int>(MatchKind::partial));
    m_match->addItem(QStringLiteral("تمام متن"), static_cast<int>(MatchKind::whole));
    m_match->addItem(QStringLiteral("ابتداي متن"), static_cast<int>(MatchKind::beginning));
    m_down->setChecked(true);
    // On first use this leaves only the all-columns entry, with data -1, and selects it.
    setColumns({});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("متن:"), m_text);
    form->addRow(QStringLiteral("ستون:"), m_column);
    form->addRow(QStringLiteral("تطبيق:"), m_match);
    auto* direction = new QGroupBox(QStringLiteral("جهت"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_find, QDialogButtonBox::ActionRole);
    auto* close = buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::RejectRole);
    // Being the default button, Find is pressed by Enter in the text box.
    m_find->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_case);
    layout->addWidget(direction);
    layout->addWidget(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Each press emits a fresh snapshot of the options; the dialog does no searching itself.
    connect(m_find, &QPushButton::clicked, this, [this] { emit findNextRequested(options()); });
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) { m_find->setEnabled(!text.isEmpty()); });
    // Starts disabled, because textChanged does not fire for the initially empty text.
    m_find->setEnabled(false);
}

void FindDialog::setColumns(const std::vector<std::pair<int, QString>>& columns) {
    // The box is empty on the first call, so currentData is invalid and -1 is used, which matches
    // the all-columns entry.
    const int previous = m_column->currentData().isValid() ? m_column->currentData().toInt() : -1;
    m_column->clear();
    m_column->addItem(QStringLiteral("همه ستونها"), -1);
    for (const auto& [column, title] : columns) m_column->addItem(title, column);
    // Keeps the user's column across refreshes. For example, with 3 selected and new columns (1,
    // A), (3, B), column 3 is found at index 2; if the column is gone, the all-columns entry at 0
    // is chosen.
    const int at = m_column->findData(previous);
    m_column->setCurrentIndex(at >= 0 ? at : 0);
}

FindOptions FindDialog::options() const {
    FindOptions options;
    options.text = m_text->text();
    const int column = m_column->currentData().toInt();
    // The all-columns entry (-1) leaves the column list empty; any other entry puts in that one
    // model column.
    if (column >= 0) options.columns.push_back(column);
    options.match = static_cast<MatchKind>(m_match->currentData().toInt());
    options.caseSensitive = m_case->isChecked();
    // Up checked means searching backward.
    options.backward = m_up->isChecked();
    return options;
}

}  // namespace grids
