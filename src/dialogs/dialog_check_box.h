// The optional check box of the message box, as a description that outlives the box: while the
// box is open it drives the real QCheckBox and picks up the user's clicks, so the answer can be
// read after the box has closed.
#pragma once

#include <QCheckBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace dialogs {

enum CheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class CustomDlgCheckBox {
public:
    CustomDlgCheckBox() = default;
    virtual ~CustomDlgCheckBox();
    CustomDlgCheckBox(const CustomDlgCheckBox& other);
    CustomDlgCheckBox& operator=(const CustomDlgCheckBox& other);

    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool value);
    QString caption() const { return m_caption; }
    void setCaption(const QString& value);
    bool checked() const { return m_state == cbChecked; }
    void setChecked(bool value) { setState(value ? cbChecked : cbUnchecked); }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    QString hint() const { return m_hint; }
    void setHint(const QString& value);
    CheckBoxState state() const { return m_state; }
    void setState(CheckBoxState value);
    bool visible() const { return m_visible; }
    void setVisible(bool value);

    // Copies the settings from or onto an ordinary check box control.
    void assignFrom(const QCheckBox& box);
    void assignTo(QCheckBox& box) const;

    // The real control while the box is open; linking copies every setting onto it. The box may
    // show the caption laid out differently (wrapped to its width): presentCaption does that.
    using CaptionPresenter = std::function<QString(const QString&)>;
    QCheckBox* control() const { return m_control; }
    void link(QCheckBox* control, CaptionPresenter presentCaption = {});
    void unlink();

private:
    void pushToControl();
    void apply(QCheckBox& box, const QString& text) const;

    QString m_caption;
    QString m_hint;
    bool m_allowGrayed = false;
    CheckBoxState m_state = cbUnchecked;
    bool m_enabled = true;
    bool m_visible = false;
    QPointer<QCheckBox> m_control;
    QMetaObject::Connection m_clicked;
    CaptionPresenter m_presentCaption;
};

class MsgDlgCheckBox : public CustomDlgCheckBox {};

}  // namespace dialogs
