// What both grids do alike, whichever model they show: the keys that mean the same in either
// outside an in-place editor (Esc, Insert, Delete and the clipboard keys), deleting the current
// record after asking, and cancelling an untouched new row when the focus leaves the grid. A grid
// hands itself in; what is used of it is its public face (model(), errorHandler(), confirmDelete(),
// cancelOnExit(), isEditing() and the clipboard actions).
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <optional>

#include "dataset/data_set.h"
#include "dialogs/rtl_message_dlg.h"
#include "grids/grid_types.h"
#include "grids/guarded.h"

namespace grids {

inline bool isEditingState(const dataset::DataSet* ds) {
    return ds != nullptr && (ds->state() == dataset::dsEdit || ds->state() == dataset::dsInsert);
}

inline const QString kDeleteQuestion = QStringLiteral("آيا ركورد حذف شود؟");

// Deletes the current record, if the grid may, after the user said yes (when the grid asks).
template <typename Grid>
void deleteCurrentRecordOf(Grid& grid) {
    auto& model = *grid.model();
    if (!model.allowedOperations().testFlag(alopDelete) || !model.isActive()) return;
    if (grid.confirmDelete() &&
        dialogs::rtlMessageDlg(kDeleteQuestion, dialogs::mtConfirmation, {dialogs::mbYes, dialogs::mbNo}, 0) !=
            dialogs::mrYes)
        return;
    runGuarded(grid.errorHandler(), [&] { model.deleteCurrentRow(); });
}

// A key both grids give one meaning: whether it was used; nothing for a key the grid decides
// alone. insertRow starts a new row the grid's own way.
template <typename Grid, typename InsertRow>
std::optional<bool> sharedGridKey(Grid& grid, int key, Qt::KeyboardModifiers modifiers, InsertRow insertRow) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    auto& model = *grid.model();
    const dataset::DataSet* ds = model.isActive() ? model.dataSet() : nullptr;
    switch (key) {
        case Qt::Key_Escape:
            if (!isEditingState(ds)) return false;
            runGuarded(grid.errorHandler(), [&] { model.cancelRow(); });
            return true;
        case Qt::Key_Insert:
            if (ctrl && !shift) grid.copyToClipboard();
            else if (shift && !ctrl) grid.pasteFromClipboard();
            else if (!alt && model.allowedOperations().testFlag(alopInsert) && ds != nullptr)
                runGuarded(grid.errorHandler(), insertRow);
            return true;
        case Qt::Key_Delete:
            if (ctrl) deleteCurrentRecordOf(grid);
            else if (shift) grid.cutToClipboard();
            else grid.clearCurrentCell();
            return true;
        case Qt::Key_C:
            if (!ctrl || alt) return false;
            grid.copyToClipboard();
            return true;
        case Qt::Key_X:
            if (!ctrl || alt) return false;
            grid.cutToClipboard();
            return true;
        case Qt::Key_V:
            if (!ctrl || alt) return false;
            grid.pasteFromClipboard();
            return true;
        default: return std::nullopt;
    }
}

// An inserted row nobody has changed is cancelled when the focus goes to another control of
// the window; a message box in front of the window is not leaving the grid.
template <typename Grid>
void cancelUntouchedRowOnLeaving(Grid& grid, QWidget* old, QWidget* now) {
    if (!grid.cancelOnExit() || old == nullptr || now == nullptr) return;
    const bool wasInside = old == &grid || grid.isAncestorOf(old);
    const bool isInside = now == &grid || grid.isAncestorOf(now);
    if (!wasInside || isInside || now->window() != grid.window()) return;
    if (grid.isEditing() || !grid.model()->currentRowIsUntouchedNew()) return;
    runGuarded(grid.errorHandler(), [&] { grid.model()->cancelRow(); });
}

}  // namespace grids
