// The hooks' calls, guarded so that no error leaves them into the event loop.
#include "grids/grid_hooks.h"

#include <QKeyEvent>

#include "grids/field_column.h"
#include "grids/guarded.h"

namespace grids {

int keyAfterHook(const KeyDownEvent& hook, QWidget& sender, const ErrorHandler& onError, const QKeyEvent& event) {
    int key = event.key();
    if (!hook) return key;
    if (!runGuarded(onError, [&] { hook(sender, key, event.modifiers()); })) return 0;
    return key;
}

int editorKeyAfterHook(const KeyDownEvent& hook, QWidget& sender, const ErrorHandler& onError, const QKeyEvent& event,
                       const QKeyEvent* keyInFlight) {
    return &event != keyInFlight ? keyAfterHook(hook, sender, onError, event) : event.key();
}

bool stoppedByHook(int key, const QKeyEvent& event) { return key == 0 && event.key() != 0; }

void applyDrawHook(const AdvDrawDataCellEvent& hook, QWidget& sender, const GridCell& cell, DrawCellParams& params) {
    if (cell.column != nullptr && cell.column->alignment()) params.alignment = cell.column->alignment();
    if (!hook) return;
    try {
        hook(sender, cell, params);
    } catch (...) {
        // Drawing goes on with the parameters as they are.
    }
}

}  // namespace grids
