// The dialog that makes next month's list from the open one: it says which month the new list is
// and offers its folder beside the current one (named by year and month); accepting writes the
// list through the list core, and a folder it refuses is said in Persian with the dialog still open.
#pragma once

#include <QDialog>

#include "editor/list/list_check.h"
#include "editor/list/next_month_list.h"

namespace editor {

class FolderField;

class NextMonthDialog : public QDialog {
public:
    NextMonthDialog(QWidget* parent, ListFiles source, const NextMonthPlace& place);

    // What was made, once the dialog was accepted.
    const NextMonthList& made() const { return m_made; }

    void accept() override;

private:
    ListFiles m_source;
    FolderField* m_folder;
    NextMonthList m_made;
};

}  // namespace editor
