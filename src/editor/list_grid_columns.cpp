// Grid columns and rows from the placement tables of the two list layouts.
#include "editor/list_grid_columns.h"

#include "dataset/dbf_table.h"
#include "dataset/field.h"
#include "dbf/field_def.h"
#include "editor/list/list_layout.h"
#include "editor/list/typed_text.h"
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

std::vector<std::pair<QString, int>> workerValueDigits(const dataset::DataSet& workers) {
    // Characters of the widest value of each integer kind, its sign included.
    constexpr int kInt16Chars = 6;
    constexpr int kInt32Chars = 11;
    constexpr int kInt64Chars = 20;
    const auto* table = dynamic_cast<const dataset::DbfTable*>(&workers);
    const dbf::DbfFieldDefs* stored = table != nullptr ? table->dbfFieldDefs() : nullptr;
    std::vector<std::pair<QString, int>> digits;
    for (const LayoutField& declared : gridPlacementOrder(ListTable::Worker)) {
        if (declared.iranSystem) continue;
        const dataset::Field* field = workers.findField(std::string(declared.name));
        if (field == nullptr) continue;
        int chars = 0;
        if (rowRuleFor(declared.name) == RowRule::Date) {
            chars = kTypedDateLength;  // shown with its separators
        } else if (declared.kind == ValueKind::String) {
            chars = field->size();
        } else {
            chars = declared.kind == ValueKind::Int16 ? kInt16Chars : declared.kind == ValueKind::Int32 ? kInt32Chars : kInt64Chars;
            for (int i = 0; stored != nullptr && i < stored->count(); ++i) {
                const dbf::DbfFieldDef& def = (*stored)[i];
                const bool numberText = def.nativeFieldType() == 'N' || def.nativeFieldType() == 'F';
                if (numberText && QString::fromStdString(def.fieldName()).compare(fieldName(declared.name), Qt::CaseInsensitive) == 0)
                    chars = def.size();
            }
        }
        digits.emplace_back(fieldName(declared.name), chars);
    }
    return digits;
}

QString shownDate(const QString& stored) { return QString::fromStdString(shownDateText(stored.toStdString())); }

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
