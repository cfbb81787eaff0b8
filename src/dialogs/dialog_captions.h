// The replaceable texts and icons of the message box: one caption and one icon per dialog type and
// one caption per button. Each starts from the defaults and knows which entries differ from them,
// so that a saved component records only what was changed.
#pragma once

#include "dialogs/dialog_types.h"

#include <QIcon>
#include <QString>

#include <array>

namespace dialogs {

class MsgDlgTypeCaptions {
public:
    MsgDlgTypeCaptions();

    static QString defaultCaption(MsgDlgType type);
    QString caption(MsgDlgType type) const { return m_captions[index(type)]; }
    void setCaption(MsgDlgType type, const QString& caption) { m_captions[index(type)] = caption; }
    bool isStored(MsgDlgType type) const { return caption(type) != defaultCaption(type); }

    QString warning() const { return caption(mtWarning); }
    void setWarning(const QString& c) { setCaption(mtWarning, c); }
    QString error() const { return caption(mtError); }
    void setError(const QString& c) { setCaption(mtError, c); }
    QString information() const { return caption(mtInformation); }
    void setInformation(const QString& c) { setCaption(mtInformation, c); }
    QString confirmation() const { return caption(mtConfirmation); }
    void setConfirmation(const QString& c) { setCaption(mtConfirmation, c); }
    QString custom() const { return caption(mtCustom); }
    void setCustom(const QString& c) { setCaption(mtCustom, c); }

    bool operator==(const MsgDlgTypeCaptions&) const = default;

private:
    static std::size_t index(MsgDlgType type) { return static_cast<std::size_t>(type); }
    std::array<QString, kMsgDlgTypeCount> m_captions;
};

// Twelve button captions, in the order of the buttons.
class CustomDlgBtnCaptions {
public:
    CustomDlgBtnCaptions();
    virtual ~CustomDlgBtnCaptions() = default;
    CustomDlgBtnCaptions(const CustomDlgBtnCaptions&) = default;
    CustomDlgBtnCaptions& operator=(const CustomDlgBtnCaptions&) = default;

    static QString defaultCaption(MsgDlgBtn button);
    QString caption(MsgDlgBtn button) const { return m_captions[index(button)]; }
    void setCaption(MsgDlgBtn button, const QString& caption) { m_captions[index(button)] = caption; }
    bool isStored(MsgDlgBtn button) const { return caption(button) != defaultCaption(button); }

    bool operator==(const CustomDlgBtnCaptions&) const = default;

private:
    static std::size_t index(MsgDlgBtn button) { return static_cast<std::size_t>(button); }
    std::array<QString, kMsgDlgBtnCount> m_captions;
};

class MsgDlgBtnCaptions : public CustomDlgBtnCaptions {
public:
    QString yes() const { return caption(mbYes); }
    void setYes(const QString& c) { setCaption(mbYes, c); }
    QString no() const { return caption(mbNo); }
    void setNo(const QString& c) { setCaption(mbNo, c); }
    QString ok() const { return caption(mbOK); }
    void setOK(const QString& c) { setCaption(mbOK, c); }
    QString cancel() const { return caption(mbCancel); }
    void setCancel(const QString& c) { setCaption(mbCancel, c); }
    QString abort() const { return caption(mbAbort); }
    void setAbort(const QString& c) { setCaption(mbAbort, c); }
    QString retry() const { return caption(mbRetry); }
    void setRetry(const QString& c) { setCaption(mbRetry, c); }
    QString ignore() const { return caption(mbIgnore); }
    void setIgnore(const QString& c) { setCaption(mbIgnore, c); }
    QString all() const { return caption(mbAll); }
    void setAll(const QString& c) { setCaption(mbAll, c); }
    QString noToAll() const { return caption(mbNoToAll); }
    void setNoToAll(const QString& c) { setCaption(mbNoToAll, c); }
    QString yesToAll() const { return caption(mbYesToAll); }
    void setYesToAll(const QString& c) { setCaption(mbYesToAll, c); }
    QString help() const { return caption(mbHelp); }
    void setHelp(const QString& c) { setCaption(mbHelp, c); }
    QString close() const { return caption(mbClose); }
    void setClose(const QString& c) { setCaption(mbClose, c); }
};

// One icon per dialog type. An entry left at (or reset to) the system's icon follows the current
// style; assigning a null icon restores it (for mtCustom: no icon at all).
class MsgDlgTypeIcons {
public:
    MsgDlgTypeIcons();

    QIcon icon(MsgDlgType type) const;
    void setIcon(MsgDlgType type, const QIcon& icon);
    bool isSystemIcon(MsgDlgType type) const { return m_system[index(type)]; }
    bool isStored(MsgDlgType type) const;

    QIcon warning() const { return icon(mtWarning); }
    void setWarning(const QIcon& i) { setIcon(mtWarning, i); }
    QIcon error() const { return icon(mtError); }
    void setError(const QIcon& i) { setIcon(mtError, i); }
    QIcon information() const { return icon(mtInformation); }
    void setInformation(const QIcon& i) { setIcon(mtInformation, i); }
    QIcon confirmation() const { return icon(mtConfirmation); }
    void setConfirmation(const QIcon& i) { setIcon(mtConfirmation, i); }
    QIcon custom() const { return icon(mtCustom); }
    void setCustom(const QIcon& i) { setIcon(mtCustom, i); }

private:
    static std::size_t index(MsgDlgType type) { return static_cast<std::size_t>(type); }
    std::array<QIcon, kMsgDlgTypeCount> m_icons;
    std::array<bool, kMsgDlgTypeCount> m_system{};
};

// The system's icon for a dialog type from the current style; null for mtCustom.
QIcon systemDialogIcon(MsgDlgType type);

}  // namespace dialogs
