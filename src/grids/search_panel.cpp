// Search panel widgets and keys: Enter finds the next row, Shift+Enter the previous one.
#include "grids/search_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace grids {

SearchPanel::SearchPanel(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_previous(new QToolButton(this)), m_next(new QToolButton(this)),
      m_dialog(new QToolButton(this)) {
    // Every child is parented to the panel, and the layout lines up the label, the stretching text
    // box, then the previous, next and dialog buttons.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    auto* label = new QLabel(QStringLiteral("جستجو:"), this);
    label->setBuddy(m_text);
    m_text->setClearButtonEnabled(true);
    m_text->setPlaceholderText(QStringLiteral("متن مورد نظر را بنويسيد"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(QStringLiteral("رديف قبلي"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(QStringLiteral("رديف بعدي"));
    m_dialog->setText(QStringLiteral("..."));
    m_dialog->setToolTip(QStringLiteral("جستجوي پيشرفته"));
    // The three buttons show a frame only under the mouse.
    for (QToolButton* b : {m_previous, m_next, m_dialog}) b->setAutoRaise(true);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_dialog);
    // The panel filters the text box's key presses itself, so Enter, F3 and Esc are handled in
    // eventFilter before the line edit sees them.
    m_text->installEventFilter(this);
    connect(m_text, &QLineEdit::textChanged, this, &SearchPanel::textChanged);
    // The up-arrow button searches backwards and the down-arrow button forwards.
    connect(m_previous, &QToolButton::clicked, this, [this] { emit findNextRequested(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit findNextRequested(false); });
    connect(m_dialog, &QToolButton::clicked, this, &SearchPanel::findDialogRequested);
}

QString SearchPanel::text() const { return m_text->text(); }

void SearchPanel::setText(const QString& text) { m_text->setText(text); }

void SearchPanel::activate() {
    m_text->setFocus(Qt::ShortcutFocusReason);
    // Selecting the whole text lets new typing replace the last search at once.
    m_text->selectAll();
}

bool SearchPanel::eventFilter(QObject* object, QEvent* event) {
    if (object == m_text && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            // With Shift held either key searches backwards; returning true keeps the key away
            // from the line edit.
            case Qt::Key_Enter: emit findNextRequested(key->modifiers().testFlag(Qt::ShiftModifier)); return true;
            case Qt::Key_F3: emit findNextRequested(key->modifiers().testFlag(Qt::ShiftModifier)); return true;
            // Esc is consumed and only reported; the receiver of closeRequested decides what
            // follows.
            case Qt::Key_Escape: emit closeRequested(); return true;
            default: break;
        }
    }
    // Every other object and key goes on to the base filter unchanged.
    return QWidget::eventFilter(object, event);
}

}  // namespace grids
