// Behaviour of the message box's window while it is open.
#include "dialogs/message_dialog_window.h"

#include "dialogs/help.h"
#include "dialogs/message_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace dialogs {

DialogMessageText::DialogMessageText(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

QString DialogMessageText::displayText(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void DialogMessageText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The painter takes the widget's reading order: AlignLeading is the right edge when it reads
    // right to left, and the paragraph direction follows it.
    painter.drawText(contentsRect(), kTextFlags | int(alignment()), displayText(text()));
}

MessageDialogWindow::MessageDialogWindow(MessageDialog& owner, int helpContext)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_owner(owner), m_helpContext(helpContext) {}

void MessageDialogWindow::addButton(QPushButton* button, MsgDlgBtn kind, int result) {
    m_buttons.push_back(button);
    connect(button, &QPushButton::clicked, this, [this, kind, result] {
        if (kind == mbHelp) {
            runHandler([this] { showHelp(m_helpContext); });
            return;
        }
        if (result != mrNone) done(result);
    });
}

void MessageDialogWindow::watchKeysOfChildren() {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void MessageDialogWindow::done(int result) {
    // Closing from inside the show (an OnShow handler answering at once) must wait until the
    // modal loop runs, or the loop would start after the window had gone and never end.
    if (m_inShowEvent) {
        QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
        return;
    }
    if (m_closing) return;
    m_closing = true;
    runHandler([this] { m_owner.notifyClose(); });
    QDialog::done(result);
    m_closing = false;
}

// Queued, because the failing handler may run before the modal loop has started (when shown).
void MessageDialogWindow::endAfterError() {
    QMetaObject::invokeMethod(this, [this] { QDialog::done(mrNone); }, Qt::QueuedConnection);
}

// Closing the window by other means than a button answers like a cancel.
void MessageDialogWindow::reject() { done(mrCancel); }

void MessageDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_focusButton) m_focusButton->setFocus(Qt::OtherFocusReason);
    m_inShowEvent = true;
    runHandler([this] { m_owner.notifyShow(); });
    m_inShowEvent = false;
}

void MessageDialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Without a cancel button in the box, Esc does nothing.
        if (m_cancelButton && m_cancelButton->isEnabled()) m_cancelButton->click();
        event->accept();
        return;
    }
    if (handleCopyKey(event)) return;
    QDialog::keyPressEvent(event);
}

bool MessageDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleCopyKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

bool MessageDialogWindow::handleCopyKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_C || (event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    QApplication::beep();
    QApplication::clipboard()->setText(m_owner.getDialogText());
    event->accept();
    return true;
}

}  // namespace dialogs
