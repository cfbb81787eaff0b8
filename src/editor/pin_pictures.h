// The pictures of the left panel's two buttons, drawn here rather than loaded: a pushpin stuck
// upright (the panel is pinned open; a click folds it away) and one lying on its side (the
// panel is folded; a click opens it again).
#pragma once

#include <QColor>
#include <QIcon>

namespace editor {

enum class PinPicture { Pinned, Unpinned };

// A 16 x 16 picture in the given ink colour on a transparent ground.
QIcon pinPicture(PinPicture kind, const QColor& ink);

}  // namespace editor
