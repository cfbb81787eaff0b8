// Creating list files from the layout tables.
#include "editor/list/list_writer.h"

#include <filesystem>

#include "dataset/dbf_table.h"

namespace editor {

namespace {

dataset::FieldType storedType(ValueKind kind) {
    switch (kind) {
        case ValueKind::String: return dataset::ftString;
        case ValueKind::Int16: return dataset::ftSmallint;
        case ValueKind::Int32: return dataset::ftInteger;
        case ValueKind::Int64: return dataset::ftLargeint;
    }
    return dataset::ftString;
}

}  // namespace

void writeListTable(const std::string& folder, const std::string& fileName, const ListFileShape& shape,
                    ListTable which, int rowCount, const std::function<void(int, FieldValues&)>& row) {
    // A table object takes a relative folder as relative to the program; the caller means the
    // working folder.
    const std::filesystem::path where = std::filesystem::absolute(folder);
    std::filesystem::remove(where / fileName);
    dataset::DbfTable table("writer");
    table.setFilePath((where / "").string());
    table.setTableName(fileName);
    table.setTableLevel(3);
    table.setLanguageId(kListLanguageId);
    std::vector<std::string> columns;
    for (const LayoutField& field : layoutFields(shape.layout, which)) {
        if (shape.omittedColumns.contains(field.name)) continue;
        if (const auto replaced = shape.replacedColumns.find(field.name); replaced != shape.replacedColumns.end()) {
            table.fieldDefs().add({replaced->second.name, replaced->second.type, replaced->second.width});
            columns.push_back(replaced->second.name);
            continue;
        }
        const auto wider = shape.columnWidths.find(field.name);
        const int width = wider != shape.columnWidths.end() ? wider->second : field.width;
        table.fieldDefs().add({std::string(field.name), storedType(field.kind), width});
        columns.emplace_back(field.name);
    }
    for (const ExtraColumn& extra : which == ListTable::Header ? shape.extraHeaderColumns : shape.extraWorkerColumns) {
        table.fieldDefs().add({extra.name, extra.type, extra.width});
        columns.push_back(extra.name);
    }
    table.createTable();

    table.setExclusive(true);
    table.open();
    std::vector<dataset::Variant> values(columns.size());
    FieldValues named;
    for (int i = 0; i < rowCount; ++i) {
        named.clear();
        row(i, named);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto found = named.find(columns[c]);
            values[c] = found != named.end() ? found->second : dataset::Variant{};
        }
        table.appendRecord(values);
    }
    table.close();
}

void writeListFiles(const std::string& folder, const ListFileShape& shape, const FieldValues& header,
                    const std::vector<FieldValues>& workers) {
    writeListTable(folder, shape.headerName, shape, ListTable::Header, 1,
                   [&](int, FieldValues& values) { values = header; });
    writeListTable(folder, shape.workerName, shape, ListTable::Worker, static_cast<int>(workers.size()),
                   [&](int i, FieldValues& values) { values = workers[static_cast<std::size_t>(i)]; });
}

}  // namespace editor
