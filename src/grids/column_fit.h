// How wide a column must be for what it shows to be read whole: a title wrapped onto a given
// number of lines, a number of digits, each with the room the style keeps around text.
#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

namespace grids {

// The narrowest width at which a title, broken between its words, takes at most `lines` lines
// (a word longer than that stays whole), plus the header section's margins.
int titleWidthOnLines(const QFontMetrics& metrics, const QString& title, int lines, const QWidget* header);

// The height of a header whose titles take `lines` lines.
int titleHeightOnLines(const QFontMetrics& metrics, int lines, const QWidget* header);

// The width of a cell that shows `digits` of the font's widest digit whole, margins included.
int digitsCellWidth(const QFontMetrics& metrics, int digits, const QWidget* view);

// The room a cell's text has inside a cell of the given width (the style's text margins off).
int cellTextRoom(int cellWidth, const QWidget* view);

}  // namespace grids
