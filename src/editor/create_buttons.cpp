// The Create and Cancel buttons of the list-writing dialogs.
#include "editor/create_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "dialogs/dialog_types.h"

namespace editor {

namespace {

constexpr const char* kCreate = "ساختن";

}  // namespace

QDialogButtonBox* createButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(kCreate));
    const std::string_view cancel = dialogs::buttonInfo(dialogs::mbCancel).caption;
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(cancel.data(), qsizetype(cancel.size())));
    // The dialogs' accept is their own: it writes the list first.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace editor
