// The small vocabulary both grids share: which row operations a grid may start by itself, the
// drawing parameters a cell-drawing hook may change, and the hooks' shapes.
#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace dataset {
class Field;
}

namespace grids {

class FieldColumn;

// Row operations a grid may start by itself. Without alopDelete the grid never deletes a row;
// its owner may still delete through the dataset.
enum AllowedOperation {
    alopInsert = 0x1,
    alopUpdate = 0x2,
    alopDelete = 0x4,
    alopAppend = 0x8,
};
Q_DECLARE_FLAGS(AllowedOperations, AllowedOperation)
Q_DECLARE_OPERATORS_FOR_FLAGS(AllowedOperations)

// How one data cell is about to be drawn. Left and right alignments follow Qt: in a
// right-to-left grid they are mirrored unless Qt::AlignAbsolute is given.
struct DrawCellParams {
    QString text;
    Qt::Alignment alignment;
    QFont font;
    QColor background;
    QColor textColor;
};

// A data cell: the model row, the column (DataGrid) or row (VerticalDataGrid) that shows a field,
// and that field (null while the grid is not bound to an open dataset with such a field).
struct GridCell {
    int row = -1;
    const FieldColumn* column = nullptr;
    dataset::Field* field = nullptr;
};

// Called before the grid acts on a key; setting key to 0 stops the grid from acting on it.
// key is a Qt::Key value, shift the modifiers held.
using KeyDownEvent = std::function<void(QWidget& sender, int& key, Qt::KeyboardModifiers shift)>;

// Called before a data cell is drawn; the handler may change the parameters.
using AdvDrawDataCellEvent = std::function<void(QWidget& sender, const GridCell& cell, DrawCellParams& params)>;

// Receives the errors of the dataset operations a grid starts from user input (a post that
// fails when the user leaves a row, a value the field refuses ...). No error leaves the grid
// any other way, so none crosses the event loop.
using ErrorHandler = std::function<void(const std::exception& error)>;

}  // namespace grids
