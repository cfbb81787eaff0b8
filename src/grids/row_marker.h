// The current-row marker of the row indicator, drawn by the program: a triangle pointing at the
// data while browsing, an I-beam while the row is edited, an asterisk on a row being inserted.
#pragma once

#include <QPixmap>

#include "dataset/data_set_types.h"

namespace grids {

QPixmap rowMarker(dataset::DataSetState state, Qt::LayoutDirection direction, int size, const QColor& color);

}  // namespace grids
