// Replacing a table and its memo file as a pair, with a journal that any later open completes.
#include "dbf/table_replacement.h"

#include "dbf/dbf_error.h"
#include "dbf/file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dbf {

namespace {

constexpr std::string_view kJournalFirstLine = "tarnwell table replacement 1";
ReplacementStepHook stepHook = nullptr;

void step(int number)
{
    if (stepHook != nullptr) stepHook(number);
}

std::string folderOf(const std::string& fileName)
{
    const std::filesystem::path path(fileName);
    return path.has_parent_path() ? path.parent_path().string() : std::string(".");
}

std::string baseName(const std::string& fileName)
{
    return std::filesystem::path(fileName).filename().string();
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

[[noreturn]] void throwMoveFailed(const FileMove& move, int error)
{
    throw DbfError("Cannot put \"" + move.from + "\" in place of \"" + move.to + "\": " +
                   std::strerror(error) + ".");
}

// Renames each file whose source still exists; a source that is gone was moved before (by an
// earlier attempt or another opener finishing the same journal).
void performMoves(const std::vector<FileMove>& moves, int firstStep)
{
    int number = firstStep;
    for (const FileMove& move : moves) {
        if (::rename(move.from.c_str(), move.to.c_str()) != 0) {
            const int error = errno;
            if (error != ENOENT || fileExists(move.from)) throwMoveFailed(move, error);
        }
        if (number > 0) step(number++);
    }
}

void writeDurably(const std::string& fileName, const std::string& content)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw DbfError("Cannot write \"" + fileName + "\": " + std::strerror(error) + ".");
    }
    std::size_t done = 0;
    int error = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error != 0) {
        ::unlink(fileName.c_str());
        throw DbfError("Cannot write \"" + fileName + "\": " + std::strerror(error) + ".");
    }
}

}  // namespace

std::string replacementJournalName(const std::string& tableName) { return tableName + ".replace"; }

void setReplacementStepHook(ReplacementStepHook hook) { stepHook = hook; }

void syncFolderOf(const std::string& fileName)
{
    const int fd = ::open(folderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void replaceTableFiles(const std::string& tableName, const std::vector<FileMove>& moves)
{
    if (moves.size() <= 1) {
        performMoves(moves, 0);
        syncFolderOf(tableName);
        return;
    }
    const std::string folder = folderOf(tableName);
    std::string content = std::string(kJournalFirstLine) + "\n";
    for (const FileMove& move : moves) {
        if (folderOf(move.from) != folder || folderOf(move.to) != folder)
            throw DbfError("Cannot replace \"" + tableName + "\": its files must share one folder.");
        content += baseName(move.from) + "\t" + baseName(move.to) + "\n";
    }
    // The journal appears complete or not at all, and only after the new files are on disk (the
    // caller has synced them): from then on the replacement is decided.
    const std::string journal = replacementJournalName(tableName);
    const std::string draft = journal + ".new";
    step(0);
    writeDurably(draft, content);
    if (::rename(draft.c_str(), journal.c_str()) != 0) {
        const int error = errno;
        ::unlink(draft.c_str());
        throw DbfError("Cannot write \"" + journal + "\": " + std::strerror(error) + ".");
    }
    syncFolderOf(tableName);
    step(1);

    performMoves(moves, 2);
    syncFolderOf(tableName);
    ::unlink(journal.c_str());
    syncFolderOf(tableName);
}

void completeInterruptedReplacement(const std::string& tableName)
{
    const std::string journal = replacementJournalName(tableName);
    if (!fileExists(journal)) return;
    std::ifstream in(journal, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kJournalFirstLine) return;  // not ours: left alone
    const std::string folder = folderOf(tableName);
    std::vector<FileMove> moves;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) return;
        const std::string from = line.substr(0, tab);
        const std::string to = line.substr(tab + 1);
        if (!isPlainName(from) || !isPlainName(to)) return;
        moves.push_back({folder + "/" + from, folder + "/" + to});
    }
    in.close();
    performMoves(moves, 0);
    syncFolderOf(tableName);
    ::unlink(journal.c_str());
    syncFolderOf(tableName);
}

}  // namespace dbf
