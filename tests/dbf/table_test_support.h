// Opening and creating tables in the engine tests.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/field_value.h"

#include <memory>
#include <string>
#include <vector>

namespace dbf::test {

std::unique_ptr<DbfFile> openTable(const std::string& name, PagedFileMode mode);

// The message open() fails with, or "" when it opens.
std::string openFailure(const std::string& name, PagedFileMode mode = pfReadOnly);

// A field for createTable: native type letter, size and decimals.
struct FieldSpec {
    std::string name;
    char type;
    int size = 0;
    int decimals = 0;
};

// Creates the table (exclusive create, then closed) with the fields.
// Creates the table (exclusive create, then closed) with the fields; memoSize is the block size
// of its memo file when it has memo fields.
void createTable(const std::string& name, XBaseVersion level, const std::vector<FieldSpec>& fields,
                 int languageId = 0, int memoSize = 512);

// Appends one record of typed values (in field order; missing ones stay empty).
int appendValues(DbfFile& table, const std::vector<FieldValue>& values);

// Every field of record recNo as typed values.
std::vector<FieldValue> recordValues(DbfFile& table, int recNo);

}  // namespace dbf::test
