// The dialog that starts a list from nothing: the folder (offered beside the list open now, named
// by the year and month chosen) and the workshop's details, labelled as the header panel labels
// them. Accepting writes the list through the list core; a folder or a detail it refuses is said
// in Persian and the dialog stays open for the correction.
#pragma once

#include <QDialog>
#include <QString>

#include "editor/list/list_check.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace editor {

class FolderField;

class NewListDialog : public QDialog {
public:
    // baseFolder: where the list's own folder is offered (the folder holding this month's list).
    NewListDialog(QWidget* parent, const QString& baseFolder);

    // The two files written, once the dialog was accepted.
    const ListFiles& files() const { return m_files; }

    void accept() override;

private:
    void offerFolder();

    QString m_baseFolder;
    FolderField* m_folder;
    QLineEdit* m_workshop;
    QSpinBox* m_year;
    QComboBox* m_month;
    QLineEdit* m_name;
    QLineEdit* m_employer;
    QLineEdit* m_address;
    QLineEdit* m_listNumber;
    ListFiles m_files;
};

}  // namespace editor
