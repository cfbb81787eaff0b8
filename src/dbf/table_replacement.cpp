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
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

constexpr std::string_view kJournalFirstLine = "tarnwell table replacement 1";
constexpr std::string_view kRebuildFirstLine = "tarnwell table rebuild 1";
constexpr std::string_view kRebuildLastLine = "end";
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
        step(2);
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

namespace {

// A whole-file lock on an open file description: held by a live rebuild, released when it dies.
bool lockJournal(int fd, bool wait)
{
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    int result;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

// Whether fd is still the file under name (not replaced or removed since it was opened).
bool stillNamed(int fd, const std::string& name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string readAll(int fd)
{
    std::string content;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    return content;
}

std::vector<std::string> linesOf(const std::string& content)
{
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Removes what a rebuild whose writer died left: only a complete journal, under its name, that
// no live rebuild holds.
void abandonOrphanedRebuild(const std::string& journal)
{
    const int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    if (lockJournal(fd, false) && stillNamed(fd, journal)) {
        const std::string content = readAll(fd);
        const std::vector<std::string> lines = linesOf(content);
        const bool complete = lines.size() >= 2 && lines.front() == kRebuildFirstLine && lines.back() == kRebuildLastLine;
        // A rebuild makes its files only once its journal is complete: one that died while
        // writing the journal left nothing else.
        const bool begun = std::string_view(kRebuildFirstLine).starts_with(content.substr(0, kRebuildFirstLine.size())) ||
                           (!lines.empty() && lines.front() == kRebuildFirstLine);
        bool plain = complete;
        for (std::size_t i = 1; complete && i + 1 < lines.size(); ++i) plain = plain && isPlainName(lines[i]);
        if (plain || (begun && !complete)) {
            const std::string folder = folderOf(journal);
            for (std::size_t i = 1; plain && i + 1 < lines.size(); ++i) ::unlink((folder + "/" + lines[i]).c_str());
            ::unlink((journal + ".new").c_str());
            ::unlink(journal.c_str());
            syncFolderOf(journal);
        }
    }
    ::close(fd);  // releases the lock
}

}  // namespace

bool replacementDecided(const std::string& tableName)
{
    std::ifstream in(replacementJournalName(tableName), std::ios::binary);
    std::string line;
    return in && std::getline(in, line) && line == kJournalFirstLine;
}

RebuildJournal::RebuildJournal(const std::string& tableName, const std::vector<std::string>& temporaries)
    : m_name(replacementJournalName(tableName))
{
    const std::string folder = folderOf(tableName);
    std::string content = std::string(kRebuildFirstLine) + "\n";
    for (const std::string& name : temporaries) {
        if (folderOf(name) != folder) throw DbfError("Cannot rebuild \"" + tableName + "\": its files must share one folder.");
        content += baseName(name) + "\n";
    }
    content += std::string(kRebuildLastLine) + "\n";
    // A journal left by a rebuild that died is removed first; one still held means another
    // rebuild runs.
    abandonOrphanedRebuild(m_name);
    int error = 0;
    // Locked before it holds anything. An open that looked at it first took it for the journal
    // of a rebuild that died while writing it and removed it: it is made again.
    for (int attempt = 0; m_fd < 0 && attempt < 3; ++attempt) {
        do {
            m_fd = ::open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            error = errno;
            throw DbfError("Cannot write \"" + m_name + "\": " + std::strerror(error) + ".");
        }
        error = lockJournal(m_fd, true) ? 0 : errno;
        if (error == 0 && !stillNamed(m_fd, m_name)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0) throw DbfError("Cannot write \"" + m_name + "\": another program keeps removing it.");
    for (std::size_t done = 0; error == 0 && done < content.size();) {
        const ssize_t n = ::pwrite(m_fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(m_fd) != 0) error = errno;
    if (error != 0) {
        ::unlink(m_name.c_str());
        ::close(m_fd);
        throw DbfError("Cannot write \"" + m_name + "\": " + std::strerror(error) + ".");
    }
    syncFolderOf(m_name);
}

RebuildJournal::~RebuildJournal()
{
    // Still under the name unless a decided replacement's journal took it.
    if (stillNamed(m_fd, m_name)) {
        ::unlink(m_name.c_str());
        // A rebuild that gave up has just removed its files: the folder's sync makes their
        // removal durable with the journal's. One that finished has moved its files into place,
        // so a journal that came back after a crash would name nothing, and the next open
        // removes it anyway.
        if (!m_finished) syncFolderOf(m_name);
    }
    ::close(m_fd);
}

void RebuildJournal::finish() { m_finished = true; }

void completeInterruptedReplacement(const std::string& tableName)
{
    const std::string journal = replacementJournalName(tableName);
    if (!fileExists(journal)) return;
    std::ifstream in(journal, std::ios::binary);
    std::string line;
    if (!in) return;
    std::getline(in, line);
    if (line != kJournalFirstLine) {
        // A rebuild's journal, if it is one (anything else is not ours and left alone).
        in.close();
        abandonOrphanedRebuild(journal);
        return;
    }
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
