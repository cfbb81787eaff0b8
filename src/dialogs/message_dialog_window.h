// The window a MessageDialog builds for one Show: a modal, top-most dialog that answers Esc with
// its cancel button, copies its text on Ctrl+C, keeps help clicks from closing it, and holds any
// error of the component's event handlers until the modal loop has ended.
#pragma once

#include "dialogs/dialog_types.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <exception>
#include <vector>

class QPushButton;

namespace dialogs {

class MessageDialog;

// The message text, drawn with exactly the word wrapping that measured it, so nothing is clipped.
class DialogMessageText : public QLabel {
public:
    explicit DialogMessageText(const QString& text, QWidget* parent);
    static constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
    // The message as it is drawn: CR LF and lone CR break the line like LF.
    static QString displayText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MessageDialogWindow : public QDialog {
public:
    MessageDialogWindow(MessageDialog& owner, int helpContext);

    int helpContext() const { return m_helpContext; }
    void addButton(QPushButton* button, MsgDlgBtn kind, int result);
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }
    void setCancelButton(QPushButton* button) { m_cancelButton = button; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    void setFocusButton(QPushButton* button) { m_focusButton = button; }

    // Key preview: the window sees every key of its controls first.
    void watchKeysOfChildren();

    // Runs an event handler of the component inside the modal loop; an error ends the box and
    // waits in pendingError() for Show to pass it on.
    template <class F>
    void runHandler(F&& handler) {
        try {
            handler();
        } catch (...) {
            if (!m_pendingError) m_pendingError = std::current_exception();
            if (!m_closing) endAfterError();
        }
    }
    std::exception_ptr pendingError() const { return m_pendingError; }

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endAfterError();
    bool handleCopyKey(QKeyEvent* event);

    MessageDialog& m_owner;
    int m_helpContext;
    std::vector<QPushButton*> m_buttons;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_focusButton;
    std::exception_ptr m_pendingError;
    bool m_closing = false;
    bool m_inShowEvent = false;
};

}  // namespace dialogs
