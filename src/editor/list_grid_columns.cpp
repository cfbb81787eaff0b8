// Grid columns and rows from the placement tables of the two list layouts.
#include "editor/list_grid_columns.h"

#include "editor/list/list_layout.h"
#include "editor/list/worker_row_rules.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>

namespace editor {

namespace {

QString fieldName(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// The width of a digit in the font the columns were designed with (Tahoma, 11 pixels).
constexpr double kDesignedDigitWidth = 6.0;

}  // namespace

int fittedColumnWidth(int designedWidth, const QFont& font) {
    const double digit = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    return qRound(designedWidth * digit / kDesignedDigitWidth);
}

std::vector<grids::FieldColumn> workerGridColumns(const QFont& font) {
    std::vector<grids::FieldColumn> columns;
    for (const LayoutField& field : gridPlacementOrder(ListTable::Worker)) {
        grids::FieldColumn column(fieldName(field.name));
        if (field.grid.width > 0) column.setWidth(fittedColumnWidth(field.grid.width, font));
        // A date is typed whole, "1399/01/15"; the date fields' input hook stores its eight digits.
        if (rowRuleFor(field.name) == RowRule::Date) column.setEditorLength(kTypedDateLength);
        if (field.grid.flags & kReadOnlyCell) {
            // A derived amount: shown on the button face and never typed into.
            column.setReadOnly(true);
            column.setColor(QApplication::palette().color(QPalette::Button));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<grids::FieldColumn> headerGridRows() {
    std::vector<grids::FieldColumn> rows;
    for (const LayoutField& field : gridPlacementOrder(ListTable::Header)) {
        grids::FieldColumn row(fieldName(field.name));
        if (field.grid.flags & kRightJustifiedLabel) row.setTitleAlignment(kRightJustified | Qt::AlignVCenter);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace editor
