// Building the list's table objects from the layout tables.
#include "editor/list/list_tables.h"

#include <memory>
#include <string>

#include "dataset/field_defs.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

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
        if (decl.iranSystem) {
            field.onGetText = hooks.iranSystemGetText;
            field.onSetText = hooks.iranSystemSetText;
        } else if (decl.kind == ValueKind::String) {
            field.onSetText = rowRuleFor(decl.name) == RowRule::Date ? hooks.dateSetText : hooks.plainSetText;
        }
    }
}

void fitTextFieldsToFile(dataset::DbfTable& table, ListLayout layout, ListTable which) {
    const std::vector<LayoutField> fields = layoutFields(layout, which);
    for (const LayoutField& decl : fields) {
        if (decl.kind != ValueKind::String) continue;
        if (dataset::Field* field = table.findField(decl.name)) field->setSize(decl.width);
    }
    dataset::FieldDefs& defs = table.fieldDefs();
    try {
        defs.setUpdated(false);
        defs.update();
    } catch (const std::exception&) {
        return;
    }
    for (const LayoutField& decl : fields) {
        if (decl.kind != ValueKind::String) continue;
        dataset::Field* field = table.findField(decl.name);
        const dataset::FieldDef* column = defs.find(decl.name);
        if (field == nullptr || column == nullptr || column->dataType != dataset::ftString) continue;
        if (column->size > decl.width) field->setSize(column->size);
    }
}

}  // namespace editor
