// Settings of the message box's check box, passed on to the live control at once.
#include "dialogs/dialog_check_box.h"

#include <QCheckBox>

namespace dialogs {

namespace {

// Any value outside the listed cases falls through to Unchecked.
Qt::CheckState toQt(CheckBoxState s) {
    switch (s) {
    case cbChecked: return Qt::Checked;
    case cbGrayed: return Qt::PartiallyChecked;
    case cbUnchecked: break;
    }
    return Qt::Unchecked;
}

CheckBoxState fromQt(Qt::CheckState s) {
    switch (s) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    case Qt::Unchecked: break;
    }
    return cbUnchecked;
}

}  // namespace

// Unlinking disconnects the click handler, whose lambda captures this, so a later click cannot
// write into a destroyed object.
CustomDlgCheckBox::~CustomDlgCheckBox() { unlink(); }

// A copy takes the settings, never the link to another box's control.
CustomDlgCheckBox::CustomDlgCheckBox(const CustomDlgCheckBox& other)
    : m_caption(other.m_caption), m_hint(other.m_hint), m_allowGrayed(other.m_allowGrayed),
      m_state(other.m_state), m_enabled(other.m_enabled), m_visible(other.m_visible) {}

// Only the settings are taken. This box keeps its own link and pushes the new settings onto its
// own control.
CustomDlgCheckBox& CustomDlgCheckBox::operator=(const CustomDlgCheckBox& other) {
    if (this == &other) return *this;
    m_caption = other.m_caption;
    m_hint = other.m_hint;
    m_allowGrayed = other.m_allowGrayed;
    m_state = other.m_state;
    m_enabled = other.m_enabled;
    m_visible = other.m_visible;
    pushToControl();
    return *this;
}

void CustomDlgCheckBox::setAllowGrayed(bool value) { m_allowGrayed = value; pushToControl(); }
void CustomDlgCheckBox::setCaption(const QString& value) { m_caption = value; pushToControl(); }
void CustomDlgCheckBox::setEnabled(bool value) { m_enabled = value; pushToControl(); }
void CustomDlgCheckBox::setHint(const QString& value) { m_hint = value; pushToControl(); }
void CustomDlgCheckBox::setState(CheckBoxState value) { m_state = value; pushToControl(); }
void CustomDlgCheckBox::setVisible(bool value) { m_visible = value; pushToControl(); }

// isHidden is read rather than isVisible, so a box whose parent window is not shown still counts
// as visible when it is set to be.
void CustomDlgCheckBox::assignFrom(const QCheckBox& box) {
    m_caption = box.text();
    m_hint = box.toolTip();
    m_allowGrayed = box.isTristate();
    m_state = fromQt(box.checkState());
    m_enabled = box.isEnabled();
    m_visible = !box.isHidden();
    pushToControl();
}

// The control gets the caption as stored, without the presenter used for a linked control.
void CustomDlgCheckBox::assignTo(QCheckBox& box) const { apply(box, m_caption); }

void CustomDlgCheckBox::apply(QCheckBox& box, const QString& text) const {
    box.setText(text);
    box.setToolTip(m_hint);
    box.setTristate(m_allowGrayed);
    box.setCheckState(toQt(m_state));
    box.setEnabled(m_enabled);
    box.setVisible(m_visible);
}

// Any earlier link is dropped first, so at most one click connection exists. With the control as
// context object, Qt drops the connection when the control is destroyed, and the QPointer then
// reads null.
void CustomDlgCheckBox::link(QCheckBox* control, CaptionPresenter presentCaption) {
    unlink();
    m_control = control;
    m_presentCaption = std::move(presentCaption);
    if (!control) return;
    pushToControl();
    // clicked is emitted only for user actions, after the state has changed, so the pushes made by
    // the setters do not echo back into m_state.
    m_clicked = QObject::connect(control, &QCheckBox::clicked, control,
                                 [this, control] { m_state = fromQt(control->checkState()); });
}

void CustomDlgCheckBox::unlink() {
    if (m_clicked) QObject::disconnect(m_clicked);
    m_clicked = {};
    m_control = nullptr;
    m_presentCaption = {};
}

void CustomDlgCheckBox::pushToControl() {
    if (m_control) apply(*m_control, m_presentCaption ? m_presentCaption(m_caption) : m_caption);
}

}  // namespace dialogs
