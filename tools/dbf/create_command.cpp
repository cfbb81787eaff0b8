// create: a new, empty table with the given level, language-driver byte and fields. An existing
// file is never touched: the file is claimed with O_EXCL before the engine writes it.
#include "commands.h"
#include "field_list.h"
#include "tool_error.h"

#include "dbf/dbf_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dbftool {

namespace {

void claimNewFile(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        if (errno == EEXIST) throw ToolError("\"" + path + "\" already exists");
        throw ToolError("cannot create \"" + path + "\": " + std::strerror(errno));
    }
    ::close(fd);
}

}  // namespace

void runCreate(const Invocation& invocation)
{
    const dbf::XBaseVersion level = dbf::versionForTableLevel(invocation.level);
    dbf::DbfFieldDefs defs;
    parseFieldList(invocation.fields, level, defs);

    claimNewFile(invocation.file);
    try {
        dbf::DbfFile file;
        file.setFileName(invocation.file);
        file.setMode(dbf::pfExclusiveCreate);
        file.setAutoCreate(true);
        file.setDbfVersion(level);
        // 0 lets the engine take the process default for new tables.
        file.setFileLangId(invocation.languageId.value_or(0));
        file.open();
        file.finishCreate(defs, 0);
        file.close();
    } catch (...) {
        ::unlink(invocation.file.c_str());
        throw;
    }
}

}  // namespace dbftool
