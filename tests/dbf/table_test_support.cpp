// Opening and creating tables in the engine tests.
#include "table_test_support.h"

#include "dbf/dbf_error.h"

#include <stdexcept>

namespace dbf::test {

// Builds DbfFile objects for the tests. openTable sets the name and mode and opens. createTable
// opens in pfExclusiveCreate with the level and language id set, adds one definition per
// FieldSpec, then calls finishCreate with the memo block size and closes. appendValues and
// recordValues move typed values between fields and a record image with writeFieldValue and
// readFieldValue. openFailure returns the message of any std::exception from the open, or "" when
// it opens, and drops the opened table at once.
std::unique_ptr<DbfFile> openTable(const std::string& name, PagedFileMode mode)
{
    auto table = std::make_unique<DbfFile>();
    table->setFileName(name);
    table->setMode(mode);
    table->open();
    return table;
}

std::string openFailure(const std::string& name, PagedFileMode mode)
{
    try {
        openTable(name, mode);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void createTable(const std::string& name, XBaseVersion level, const std::vector<FieldSpec>& fields,
                 int languageId, int memoSize)
{
    DbfFile table;
    table.setFileName(name);
    table.setMode(pfExclusiveCreate);
    table.setDbfVersion(level);
    table.setFileLangId(languageId);
    table.open();
    DbfFieldDefs defs;
    defs.setDbfVersion(level);
    for (const FieldSpec& column : fields) {
        DbfFieldDef& def = defs.addFieldDef();
        def.setFieldName(column.name);
        def.setSize(column.size);
        def.setPrecision(column.decimals);
        def.setNativeFieldType(column.type);
        // A type letter the definition does not take leaves nativeFieldType at 0, which stops
        // creation before finishCreate.
        if (def.nativeFieldType() == 0) throw std::runtime_error("bad type for " + column.name);
    }
    table.finishCreate(defs, memoSize);
    table.close();
}

int appendValues(DbfFile& table, const std::vector<FieldValue>& values)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.initRecord(image.data());
    for (std::size_t i = 0; i < values.size(); ++i)
        writeFieldValue(table, static_cast<int>(i), values[i], image.data());
    return table.insert(image.data());
}

std::vector<FieldValue> recordValues(DbfFile& table, int recNo)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    // A read that returns fewer bytes than a record throws instead of giving back a blank image.
    if (table.readRecord(recNo, image.data()) != table.recordSize())
        throw std::runtime_error("record " + std::to_string(recNo) + " not read");
    std::vector<FieldValue> values;
    for (int i = 0; i < table.fieldDefs().count(); ++i) values.push_back(readFieldValue(table, i, image.data()));
    return values;
}

}  // namespace dbf::test
