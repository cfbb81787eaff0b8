// Opening tables for the commands.
#include "opened_table.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_globals.h"

namespace dbftool {

std::unique_ptr<dbf::DbfFile> openTable(const std::string& path, dbf::PagedFileMode mode)
{
    auto file = std::make_unique<dbf::DbfFile>();
    file->setFileName(path);
    file->setMode(mode);
    file->open();
    // An open that cannot complete does not throw; it leaves the file force-closed, so the reason
    // is copied before close() and raised as DbfError.
    if (file->forceClose()) {
        const std::string reason = file->forceCloseReason();
        file->close();
        throw dbf::DbfError(reason);
    }
    file->updateLock();
    return file;
}

int codePageInUse(const dbf::DbfFile& file)
{
    // A language-driver byte of 0 names no code page, so the process default for new tables is
    // used.
    if (file.languageId() == 0) return dbf::DbfGlobals::instance().defaultCreateCodePage();
    return file.useCodePage();
}

}  // namespace dbftool
