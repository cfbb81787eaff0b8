// A folder typed or chosen: a line with the folder's path and a button beside it that opens Qt's
// folder dialog there. The dialogs that write a new list into a folder ask for it with this.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace editor {

class FolderField : public QWidget {
public:
    explicit FolderField(QWidget* parent = nullptr);

    QString folder() const;
    // Puts a path in the line (not counted as typed).
    void setFolder(const QString& folder);
    // Whether the clerk has typed or chosen a folder since the last setFolder.
    bool chosen() const { return m_chosen; }
    QLineEdit* line() const { return m_line; }
    QToolButton* browseButton() const { return m_browse; }

private:
    void browse();

    QLineEdit* m_line;
    QToolButton* m_browse;
    bool m_chosen = false;
};

}  // namespace editor
