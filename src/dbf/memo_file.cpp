// Which memo file object a table gets.
#include "dbf/memo_file.h"

namespace dbf {

std::unique_ptr<MemoFile> createMemoFile(DbfFile& table, const std::string& fileName,
                                         bool fileExists)
{
    // The memo formats are not built yet: every table reads its memos as empty and keeps the
    // block numbers in its records untouched.
    (void)fileName, (void)fileExists;
    return std::make_unique<NullMemoFile>(&table);
}

}  // namespace dbf
