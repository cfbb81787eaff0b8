// Tables on real files for the table-object tests: a folder of their own, a small worker-like
// layout (NAME C(10), DD N(4), AMOUNT N(12)) and table objects opened on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataset/dbf_table.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "dbf_test_files.h"

namespace dataset_test {

inline const std::vector<TestColumn> kWorkerColumns = {{"NAME", 'C', 10}, {"DD", 'N', 4}, {"AMOUNT", 'N', 12}};

// Rows named A, B, C ... with DD 1, 2, 3 ... and AMOUNT 100 times that; the numbers in
// `deleted` are marked deleted.
inline std::vector<TestRow> workerRows(int count, const std::vector<int>& deleted = {}) {
    std::vector<TestRow> rows;
    for (int i = 1; i <= count; ++i) {
        TestRow row;
        row.values = {std::string(1, static_cast<char>('A' + i - 1)), std::to_string(i), std::to_string(i * 100)};
        for (int d : deleted) row.deleted = row.deleted || d == i;
        rows.push_back(row);
    }
    return rows;
}

// A table object on folder/name with the declared fields NAME (10), DD (integer), AMOUNT (large).
inline std::unique_ptr<dataset::DbfTable> declaredTable(const TempFolder& folder, const std::string& name,
                                                         const std::string& component = "T") {
    auto table = std::make_unique<dataset::DbfTable>(component);
    table->setFilePath(folder.folder());
    table->setTableName(name);
    table->createField<dataset::StringField>("NAME", 10);
    table->createField<dataset::IntegerField>("DD");
    table->createField<dataset::LargeintField>("AMOUNT");
    return table;
}

// Makes fresh three-row tables (A 1, B 2, C 3) with declared fields, each in its own file.
struct DbfTableFactory {
    TempFolder folder;
    int made = 0;
    std::unique_ptr<dataset::DataSet> make() {
        const std::string name = "T" + std::to_string(++made) + ".DBF";
        writeDbf(folder.path() / name, kWorkerColumns, workerRows(3));
        return declaredTable(folder, name);
    }
};

}  // namespace dataset_test
