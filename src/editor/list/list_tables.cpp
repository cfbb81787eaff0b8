// Building the list's table objects from the layout tables.
#include "editor/list/list_tables.h"

#include <memory>
#include <string>

#include "codecs/integer_text.h"
#include "dataset/field_defs.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "dbf/dbf_file.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

// The value kind a column of today's lists is read with: its own integer kind, or a number in
// text. A column of another kind takes the declared kind, and binding says what is wrong.
ValueKind kindOfColumn(const LayoutField& decl, const dataset::FieldDef& column) {
    // Small and regular integer columns are both read as Int32; any type other than string or
    // integer keeps the declared kind.
    switch (column.dataType) {
        case dataset::ftString: return ValueKind::String;
        case dataset::ftSmallint:
        case dataset::ftInteger: return ValueKind::Int32;
        case dataset::ftLargeint: return ValueKind::Int64;
        default: return decl.kind;
    }
}

// Each ValueKind maps to one dataset field class; the trailing nullptr is reached only for a value
// outside the enum.
std::unique_ptr<dataset::Field> createField(const LayoutField& decl) {
    const std::string name(decl.name);
    switch (decl.kind) {
        case ValueKind::String: return std::make_unique<dataset::StringField>(name, decl.width);
        case ValueKind::Int16: return std::make_unique<dataset::SmallintField>(name);
        case ValueKind::Int32: return std::make_unique<dataset::IntegerField>(name);
        case ValueKind::Int64: return std::make_unique<dataset::LargeintField>(name);
    }
    return nullptr;
}

}  // namespace

void declareListTable(dataset::DbfTable& table, ListLayout layout, ListTable which, const TextHooks& hooks) {
    // The table is closed first, so the fields can be replaced.
    table.close();
    table.setName(std::string(tableObjectName(layout, which)));
    table.setTableLevel(kListTableLevel);
    table.setExclusive(false);
    table.setReadOnly(false);
    while (table.fieldCount() > 0) table.removeField(table.field(table.fieldCount() - 1));
    for (const LayoutField& decl : layoutFields(layout, which)) {
        dataset::Field& field = table.addField(createField(decl));
        field.setDisplayLabel(std::string(decl.label));
        field.setRequired(decl.required);
        // Iran System fields get both display and input hooks; other strings get only an input
        // hook, date or plain by the row rule; non-string fields get the number input hook.
        if (decl.iranSystem) {
            field.onGetText = hooks.iranSystemGetText;
            field.onSetText = hooks.iranSystemSetText;
        } else if (decl.kind == ValueKind::String) {
            field.onSetText = rowRuleFor(decl.name) == RowRule::Date ? hooks.dateSetText : hooks.plainSetText;
        } else {
            field.onSetText = hooks.numberSetText;
        }
    }
}

std::int64_t amountOf(const dataset::Field& field) {
    if (field.isNull()) return 0;
    // Text is trimmed and parsed as int64; text that fails to parse counts as 0, the same as a
    // null field.
    if (field.dataType() == dataset::ftString) return codecs::parseInt64(trimBlanks(field.asString())).value_or(0);
    return field.asLargeInt();
}

int columnWidth(const dataset::Field& field) {
    // A string field's own size is its width; other kinds are looked up in the open file's column
    // definitions.
    if (field.dataType() == dataset::ftString) return field.size();
    const auto* table = dynamic_cast<const dataset::DbfTable*>(field.dataSet());
    const dbf::DbfFile* file = table != nullptr ? table->dbfFile() : nullptr;
    // fieldNo is 1-based, hence the bounds check and the index fieldNo - 1 below; with no file or
    // an out-of-range number the width is 0.
    if (file == nullptr || field.fieldNo() <= 0 || field.fieldNo() > file->fieldDefs().count()) return 0;
    return file->fieldDefs()[field.fieldNo() - 1].size();
}

bool fitsColumn(const dataset::Field& field, std::int64_t value) {
    const int width = columnWidth(field);
    // Width 0 means no known column and always fits. Example: -12345 is written as "-12345", six
    // characters, so it fits width 6 but not width 5.
    return width <= 0 || std::to_string(value).size() <= static_cast<std::size_t>(width);
}

void fitFieldsToFile(dataset::DbfTable& table, ListLayout layout, ListTable which, const TextHooks& hooks) {
    const std::vector<LayoutField> todays = todaysColumns(which);
    for (const LayoutField& decl : todays) {
        // Today's fields left over from an earlier file are dropped first, so only columns this
        // file has are declared again.
        if (dataset::Field* field = table.findField(decl.name)) table.removeField(*field);
    }
    const std::vector<LayoutField> fields = layoutFields(layout, which);
    for (const LayoutField& decl : fields) {
        if (decl.kind != ValueKind::String) continue;
        // String fields are put back to their declared width before the file is consulted, undoing
        // any widening done for a previous file.
        if (dataset::Field* field = table.findField(decl.name)) field->setSize(decl.width);
    }
    dataset::FieldDefs& defs = table.fieldDefs();
    try {
        defs.setUpdated(false);
        // update() reads the column definitions from the file; when it throws, the fields keep
        // their declared widths and the open reports the problem.
        defs.update();
    } catch (const std::exception&) {
        return;
    }
    for (const LayoutField& decl : fields) {
        if (decl.kind != ValueKind::String) continue;
        dataset::Field* field = table.findField(decl.name);
        const dataset::FieldDef* column = defs.find(decl.name);
        if (field == nullptr || column == nullptr || column->dataType != dataset::ftString) continue;
        // Only a wider column changes the field; a narrower one is left for binding to deal with.
        if (column->size > decl.width) field->setSize(column->size);
    }
    // decl is copied by value so its kind and width can follow the file's column without touching
    // the layout's declaration.
    for (LayoutField decl : todays) {
        const dataset::FieldDef* column = defs.find(decl.name);
        if (column == nullptr) continue;
        decl.kind = kindOfColumn(decl, *column);
        decl.width = column->size;
        dataset::Field& field = table.addField(createField(decl));
        field.setDisplayLabel(std::string(decl.label));
        field.setRequired(decl.required);
        // Today's columns all hold numbers, also where the column is text.
        field.onSetText = hooks.numberSetText;
    }
}

}  // namespace editor
