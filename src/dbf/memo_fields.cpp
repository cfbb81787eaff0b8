// Memo fields of a record image: the text behind the block number, and storing a new text.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"

namespace dbf {

namespace {

// Only validates: it raises DbfError for a column out of range or one whose data does not live in
// the memo file; callers ignore the returned definition.
const DbfFieldDef& memoField(const DbfFieldDefs& defs, int column)
{
    if (column < 0 || column >= defs.count() || !defs[column].storesInMemoFile())
        throw DbfError("Field " + std::to_string(column) + " is not a memo field.");
    return defs[column];
}

}  // namespace

std::string DbfFile::readMemoField(int column, const char* record)
{
    memoField(m_fieldDefs, column);
    std::string text;
    std::int32_t block = 0;
    // No memo file, an unreadable field, or a block of 0 or less all give empty text.
    if (m_memoFile && getFieldData(column, ftInteger, record, &block, false) && block > 0)
        m_memoFile->readMemo(block, text);
    return text;
}

void DbfFile::writeMemoField(int column, std::string_view text, char* record, int readSize)
{
    memoField(m_fieldDefs, column);
    int block = 0;
    // readSize 0 marks a new memo, so the record's old block is not reused and writeMemo takes
    // fresh blocks.
    if (readSize > 0) {
        std::int32_t current = 0;
        if (getFieldData(column, ftInteger, record, &current, false)) block = current;
    }
    if (m_memoFile) m_memoFile->writeMemo(block, readSize, text);
    else block = 0;
    // A block of 0 (empty text or no memo file) is stored as an empty field, not as the number 0.
    setFieldData(column, ftInteger, block > 0 ? &block : nullptr, record, false);
}

}  // namespace dbf
