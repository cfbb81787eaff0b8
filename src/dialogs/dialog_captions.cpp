// Defaults of the replaceable captions and icons. The captions go through Qt's translation
// lookup, so a translation file can replace them like any other resource string.
#include "dialogs/dialog_captions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>

namespace dialogs {

namespace {

// An empty source yields a null QString without a lookup. Any other text is looked up under the
// "MessageDialog" context, so a translation file must give these captions under that context.
QString translated(std::string_view source) {
    if (source.empty()) return {};
    return QCoreApplication::translate("MessageDialog", std::string(source).c_str());
}

}  // namespace

MsgDlgTypeCaptions::MsgDlgTypeCaptions() {
    for (const auto& t : kMsgDlgTypes) m_captions[index(t.type)] = defaultCaption(t.type);
}

QString MsgDlgTypeCaptions::defaultCaption(MsgDlgType type) {
    return translated(kMsgDlgTypes[index(type)].caption);
}

CustomDlgBtnCaptions::CustomDlgBtnCaptions() {
    for (const auto& b : kMsgDlgBtns) m_captions[index(b.button)] = defaultCaption(b.button);
}

QString CustomDlgBtnCaptions::defaultCaption(MsgDlgBtn button) {
    return translated(buttonInfo(button).caption);
}

// The array is indexed by the enum's value, so its order must follow mtWarning to mtConfirmation;
// for example, mtError (1) gives SP_MessageBoxCritical. mtCustom (4) lies past its end and is
// turned away first.
QIcon systemDialogIcon(MsgDlgType type) {
    static constexpr std::array<QStyle::StandardPixmap, 4> kPixmaps = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    if (type == mtCustom) return {};
    return QApplication::style()->standardIcon(kPixmaps[static_cast<std::size_t>(type)]);
}

MsgDlgTypeIcons::MsgDlgTypeIcons() { m_system.fill(true); }

// The system icon is fetched from the style on each call, so it follows a change of style.
QIcon MsgDlgTypeIcons::icon(MsgDlgType type) const {
    return m_system[index(type)] ? systemDialogIcon(type) : m_icons[index(type)];
}

void MsgDlgTypeIcons::setIcon(MsgDlgType type, const QIcon& icon) {
    m_icons[index(type)] = icon;
    // A null icon sets the flag back, so the entry follows the style again.
    m_system[index(type)] = icon.isNull();
}

bool MsgDlgTypeIcons::isStored(MsgDlgType type) const {
    if (type == mtCustom) return !icon(type).isNull();
    return !m_system[index(type)];
}

}  // namespace dialogs
