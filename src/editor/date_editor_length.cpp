// The line editor of a date cell gets room for a date typed with its separators.
#include "editor/date_editor_length.h"

#include "editor/list_grid_columns.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"

#include <QChildEvent>
#include <QLineEdit>

namespace editor {

DateEditorLength::DateEditorLength(grids::DataGrid& grid) : QObject(&grid), m_grid(grid) {
    grid.view()->viewport()->installEventFilter(this);
    grid.frozenView()->viewport()->installEventFilter(this);
}

// The grid sets its cap while it creates the editor; the editor is polished afterwards, just
// before it is shown, when its place in the view is known.
bool DateEditorLength::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ChildPolished) return false;
    auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child());
    if (editor == nullptr) return false;
    for (grids::DataGridView* view : {m_grid.view(), m_grid.frozenView()}) {
        if (view->viewport() != watched) continue;
        QModelIndex cell = view->indexAt(editor->geometry().center());
        if (!cell.isValid()) cell = view->currentIndex();
        if (!cell.isValid()) continue;
        const grids::FieldColumn& column = m_grid.model()->column(cell.column());
        if (isDateColumn(column) && editor->maxLength() < kTypedDateLength) editor->setMaxLength(kTypedDateLength);
    }
    return false;
}

}  // namespace editor
