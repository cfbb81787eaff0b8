// Lets the worker grid's date columns take a date typed whole. The grid caps an in-place editor
// at its field's width (8 for a date), which refuses "1399/01/15" although the date fields'
// input hook stores it as "13990115". Until the grid takes an editor length per column, this
// filter widens the line editor of a date cell as the grid opens it.
#pragma once

#include <QObject>

namespace grids {
class DataGrid;
}

namespace editor {

class DateEditorLength : public QObject {
public:
    // Watches both views of the grid (the main one and the frozen one).
    explicit DateEditorLength(grids::DataGrid& grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    grids::DataGrid& m_grid;
};

}  // namespace editor
