// MessageDialog: a message box composed at run time from ordinary widgets, so that its captions
// can be Persian, its layout can read right to left and a safe button can be the default. Besides
// the message, icon and buttons it offers a check box, a one-second callback while it is open,
// automatic hot keys, a copy of its text on Ctrl+C and shortcut methods for the usual questions.
#pragma once

#include "dialogs/dialog_captions.h"
#include "dialogs/dialog_check_box.h"
#include "dialogs/dialog_types.h"

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QFontMetrics;

namespace dialogs {

// The layout figures of a box in pixels, derived from its font: a horizontal unit is a quarter of
// the average character width, a vertical unit an eighth of the character height.
struct DialogMeasures {
    int horzMargin = 0;
    int vertMargin = 0;
    int horzSpacing = 0;
    int vertSpacing = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonSpacing = 0;
    int minWidth = 0;

    int buttonsWidth(int count) const { return count > 0 ? count * buttonWidth + (count - 1) * buttonSpacing : 0; }
};

// Measures for a box with the given font and button captions (hot-key marks are not counted).
DialogMeasures dialogMeasures(const QFontMetrics& metrics, const std::vector<QString>& buttonCaptions);

class MessageDialogWindow;

class MessageDialog : public QObject {
public:
    using Event = std::function<void(MessageDialog& sender)>;

    explicit MessageDialog(QObject* owner = nullptr);
    ~MessageDialog() override;

    bool autoHotKeys() const { return m_autoHotKeys; }
    void setAutoHotKeys(bool value) { m_autoHotKeys = value; }

    // Reading order of the box; follows the application while parentBiDiMode() is set.
    Qt::LayoutDirection biDiMode() const;
    void setBiDiMode(Qt::LayoutDirection value);
    bool parentBiDiMode() const { return m_parentBiDiMode; }
    void setParentBiDiMode(bool value) { m_parentBiDiMode = value; }

    MsgDlgBtnCaptions& buttonCaptions() { return m_buttonCaptions; }
    const MsgDlgBtnCaptions& buttonCaptions() const { return m_buttonCaptions; }
    void setButtonCaptions(const MsgDlgBtnCaptions& value) { m_buttonCaptions = value; }
    MsgDlgTypeCaptions& captions() { return m_captions; }
    const MsgDlgTypeCaptions& captions() const { return m_captions; }
    void setCaptions(const MsgDlgTypeCaptions& value) { m_captions = value; }
    MsgDlgTypeIcons& icons() { return m_icons; }
    const MsgDlgTypeIcons& icons() const { return m_icons; }
    void setIcons(const MsgDlgTypeIcons& value) { m_icons = value; }
    MsgDlgCheckBox& checkBox() { return m_checkBox; }
    const MsgDlgCheckBox& checkBox() const { return m_checkBox; }
    void setCheckBox(const MsgDlgCheckBox& value) { m_checkBox = value; }

    // Font of the box; the desktop's menu font while parentFont() is set.
    QFont font() const;
    void setFont(const QFont& value);
    bool parentFont() const { return m_parentFont; }
    void setParentFont(bool value) { m_parentFont = value; }

    bool callbackTimer() const { return m_callbackTimer; }
    void setCallbackTimer(bool value) { m_callbackTimer = value; }

    const Event& onShow() const { return m_onShow; }
    void setOnShow(Event handler) { m_onShow = std::move(handler); }
    const Event& onClose() const { return m_onClose; }
    void setOnClose(Event handler) { m_onClose = std::move(handler); }
    const Event& onCallbackTimer() const { return m_onCallbackTimer; }
    void setOnCallbackTimer(Event handler) { m_onCallbackTimer = std::move(handler); }

    // Where the window's top-left corner goes; (-1, -1) centres it on the screen.
    QPoint topLeft() const { return m_topLeft; }
    void setTopLeft(QPoint value) { m_topLeft = value; }

    // The window while the box is open, else null.
    QDialog* dialog() const;
    // While open: milliseconds since it was shown; afterwards: how long it was open.
    qint64 showDuration() const;

    // Builds the box, shows it modally and removes it; returns the result code of the button
    // that closed it (mrCancel when the window itself was closed).
    int show(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, MsgDlgBtn defaultButton, int helpContext);
    int show(const QString& fmt, const QVariantList& args, MsgDlgType dlgType, MsgDlgButtons buttons,
             MsgDlgBtn defaultButton, int helpContext);
    // Without a default button: mbOK if in the set, else mbYes if in the set, else mbRetry.
    int show(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, int helpContext);
    int show(const QString& fmt, const QVariantList& args, MsgDlgType dlgType, MsgDlgButtons buttons, int helpContext);
    // A button passed where the help context belongs is a mistake the compiler should catch.
    int show(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, MsgDlgBtn defaultButton) = delete;

    // Shortcuts; a help context other than 0 adds the help button.
    void showMessage(const QString& msg, int helpContext = 0);
    void showWarning(const QString& msg, int helpContext = 0);
    void showError(const QString& msg, int helpContext = 0);
    void inform(const QString& msg, int helpContext = 0);
    bool confirm(const QString& msg, MsgDlgBtn defaultButton, int helpContext = 0);
    int yesNoCancel(const QString& msg, MsgDlgBtn defaultButton, int helpContext = 0);
    int yesNoAllCancel(const QString& msg, MsgDlgBtn defaultButton, int helpContext = 0);
    int retryIgnoreAbort(const QString& msg, MsgDlgBtn defaultButton, int helpContext = 0);

    // The text Ctrl+C copies: caption, message and button captions between lines of hyphens;
    // empty while no box is open.
    virtual QString getDialogText() const;

protected:
    virtual void notifyShow();
    virtual void notifyClose();
    virtual void notifyCallbackTimer();

private:
    friend class MessageDialogWindow;

    void build(MessageDialogWindow& window, const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons,
               MsgDlgBtn defaultButton);
    void finishShow();

    bool m_autoHotKeys = true;
    MsgDlgTypeIcons m_icons;
    MsgDlgTypeCaptions m_captions;
    MsgDlgBtnCaptions m_buttonCaptions;
    std::unique_ptr<MessageDialogWindow> m_dialog;
    QFont m_font;
    Qt::LayoutDirection m_biDiMode = Qt::LeftToRight;
    bool m_parentFont = true;
    bool m_parentBiDiMode = true;
    bool m_callbackTimer = false;
    MsgDlgCheckBox m_checkBox;
    qint64 m_showTicks = 0;
    QElapsedTimer m_shownClock;
    Event m_onShow;
    Event m_onClose;
    Event m_onCallbackTimer;
    QPoint m_topLeft{-1, -1};
};

}  // namespace dialogs
