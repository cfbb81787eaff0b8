// What the list document asks of the window's two grids, so that the document runs without
// any window: the window implements this over its worker grid (sdbgW) and header grid (sdbgK).
#pragma once

#include <string_view>

namespace editor {

class ListGrids {
public:
    virtual ~ListGrids() = default;
    // Shows or hides every column of the worker grid that shows the named field.
    virtual void setWorkerColumnVisible(std::string_view fieldName, bool visible) = 0;
    // Shows or hides every row of the header grid that shows the named field.
    virtual void setHeaderRowVisible(std::string_view fieldName, bool visible) = 0;
    // Makes the column showing the named field the worker grid's current column.
    virtual void focusWorkerColumn(std::string_view fieldName) = 0;
};

}  // namespace editor
