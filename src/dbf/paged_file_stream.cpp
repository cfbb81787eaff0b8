// POSIX file stream with open-file-description locks (see the header for the sharing scheme).
#include "dbf/paged_file_stream.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

// Sets or clears one lock without waiting and answers 0 or -1 with errno kept. An interrupted call
// is retried. The lock belongs to the open file description, so a second open of the same file in
// this process is refused it as another process would be.
int setLock(int fd, short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(offset);
    request.l_len = static_cast<off_t>(length);
    // Open-file-description locks require l_pid to be 0.
    request.l_pid = 0;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &request);
    } while (result == -1 && errno == EINTR);
    return result;
}

[[noreturn]] void throwWriteFailed() { throw PagedFileError(std::string(messages::kWriteFailed)); }
[[noreturn]] void throwReadFailed() { throw PagedFileError(std::string(messages::kReadFailed)); }

}  // namespace

PagedFileStream::PagedFileStream(const std::string& fileName, Access access, Sharing sharing,
                                 bool create)
{
    // Close-on-exec keeps a program started from this one from holding the open file description,
    // and with it every lock, alive after this stream closes.
    int flags = (access == Access::readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (create) flags |= O_CREAT;
    do {
        // The 0666 mode counts only when the file is created, and is narrowed by the process
        // umask.
        m_fd = ::open(fileName.c_str(), flags, 0666);
    } while (m_fd == -1 && errno == EINTR);
    if (m_fd == -1) {
        // errno is saved at once, because building the message may call functions that change it.
        const int error = errno;
        throw FileOpenError("Cannot open file \"" + fileName + "\": " + std::strerror(error) + ".",
                            false);
    }
    // An exclusive opener's write lock on the marker conflicts with any other opener's lock on it.
    // Sharing openers' read locks coexist, so two sharing opens succeed, while an exclusive open
    // fails against either kind.
    const short markerLock = sharing == Sharing::exclusive ? F_WRLCK : F_RDLCK;
    // The marker lock never waits: a conflicting holder makes the open fail at once instead of
    // blocking.
    if (setLock(m_fd, markerLock, kSharingMarker, 1) == -1) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        // A conflict with another opener is reported with the flag set, apart from every other
        // system refusal.
        if (error == EAGAIN || error == EACCES)
            throw FileOpenError("Cannot open file \"" + fileName +
                                    "\": another process has the file open.",
                                true);
        throw FileOpenError("Cannot open file \"" + fileName + "\": " + std::strerror(error) + ".",
                            false);
    }
}

PagedFileStream::~PagedFileStream()
{
    if (m_fd != -1) ::close(m_fd);  // releases every lock of this open file description
}

std::size_t PagedFileStream::readAt(void* buffer, std::size_t count, std::int64_t offset)
{
    // A negative offset fails before any system call is made.
    if (offset < 0) throwReadFailed();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got == -1) {
            if (errno == EINTR) continue;
            throwReadFailed();
        }
        // A read of 0 bytes is the end of the file, so the answer can be short, for example 0 when
        // the offset lies at or past the end.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    // The position ends after the last byte delivered, not at offset plus count.
    m_position = offset + static_cast<std::int64_t>(done);
    return done;
}

void PagedFileStream::writeAt(const void* buffer, std::size_t count, std::int64_t offset)
{
    if (offset < 0) throwWriteFailed();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put =
            ::pwrite(m_fd, static_cast<const char*>(buffer) + done, count - done,
                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put == -1) {
            if (errno == EINTR) continue;
            // The position records how far the write got before it failed.
            m_position = offset + static_cast<std::int64_t>(done);
            throwWriteFailed();
        }
        // A write that makes no progress would loop forever, so it counts as a failure.
        if (put == 0) {
            m_position = offset + static_cast<std::int64_t>(done);
            throwWriteFailed();
        }
        done += static_cast<std::size_t>(put);
    }
    m_position = offset + static_cast<std::int64_t>(done);
}

std::int64_t PagedFileStream::size()
{
    struct stat info {};
    if (::fstat(m_fd, &info) == -1) throwReadFailed();
    return static_cast<std::int64_t>(info.st_size);
}

void PagedFileStream::setSize(std::int64_t newSize)
{
    int result;
    do {
        result = ::ftruncate(m_fd, static_cast<off_t>(newSize));
    } while (result == -1 && errno == EINTR);
    if (result == -1) throwWriteFailed();
}

void PagedFileStream::sync()
{
    // EINVAL is ignored because it means the descriptor does not support synchronisation.
    if (::fsync(m_fd) == -1 && errno != EINVAL) throwWriteFailed();
}

void PagedFileStream::startWriteBack(std::int64_t offset, std::int64_t length)
{
    // Only a hint: a failure here shows again, and is reported, at the sync that follows.
    if (offset >= 0 && length > 0)
        ::sync_file_range(m_fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

// Offset 0 with length 0 covers the whole file. The result is ignored because this is only advice
// to the kernel.
void PagedFileStream::dropCachedPages() { ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED); }

LockAnswer PagedFileStream::tryLock(std::uint64_t offset, std::uint64_t length)
{
    // A lock request never waits here. EAGAIN and EACCES mean another description holds bytes in
    // the range, and any other error is a failure.
    if (setLock(m_fd, F_WRLCK, offset, length) == 0) return LockAnswer::granted;
    return (errno == EAGAIN || errno == EACCES) ? LockAnswer::heldByOther : LockAnswer::failed;
}

bool PagedFileStream::unlock(std::uint64_t offset, std::uint64_t length)
{
    return setLock(m_fd, F_UNLCK, offset, length) == 0;
}

}  // namespace dbf
