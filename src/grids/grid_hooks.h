// Running the two hooks both grids offer: the key hook before a grid acts on a key, and the
// drawing hook before a data cell is drawn.
#pragma once

#include "grids/grid_types.h"

class QKeyEvent;

namespace grids {

// The key to act on after the hook has seen the event: 0 when the hook stopped it, or when the
// hook failed (its error is reported). A key the hook did not change is the event's own.
int keyAfterHook(const KeyDownEvent& hook, QWidget& sender, const ErrorHandler& onError, const QKeyEvent& event);

// The same for a key that reached an in-place editor; a key the grid itself is handing down to the
// editor (keyInFlight) has been through the hook already and is not shown to it twice.
int editorKeyAfterHook(const KeyDownEvent& hook, QWidget& sender, const ErrorHandler& onError, const QKeyEvent& event,
                       const QKeyEvent* keyInFlight);

// Whether the hook stopped a real key, so that nothing else may act on it.
bool stoppedByHook(int key, const QKeyEvent& event);

// The column's own alignment first, then the hook; a hook that fails leaves the parameters.
void applyDrawHook(const AdvDrawDataCellEvent& hook, QWidget& sender, const GridCell& cell, DrawCellParams& params);

}  // namespace grids
