// A table or memo file opened with one of the engine's access and sharing modes, on POSIX.
// Windows-style sharing is emulated with an open-file-description lock on the marker byte
// 0x7FFFFFFF (the byte other xBase runtimes on POSIX use for the same purpose, outside every
// lock range of tables and memo files): a sharing open holds a read lock on it, an exclusive
// open a write lock. Record locks are open-file-description write locks too, so two openers in
// one process exclude each other exactly as two processes do.
#pragma once

#include "dbf/stream.h"

#include <string>

namespace dbf {

class PagedFileStream : public Stream {
public:
    enum class Access { readOnly, readWrite };
    enum class Sharing { denyNone, exclusive };

    // Opens (and with create, creates) the file. Raises FileOpenError when the system refuses
    // the file or another opener's sharing mode conflicts with this one.
    PagedFileStream(const std::string& fileName, Access access, Sharing sharing, bool create);
    ~PagedFileStream() override;

    std::size_t readAt(void* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(const void* buffer, std::size_t count, std::int64_t offset) override;
    std::int64_t size() override;
    void setSize(std::int64_t newSize) override;
    void sync() override;
    void startWriteBack(std::int64_t offset, std::int64_t length) override;
    void dropCachedPages() override;

    LockAnswer tryLock(std::uint64_t offset, std::uint64_t length) override;
    bool unlock(std::uint64_t offset, std::uint64_t length) override;

    static constexpr std::uint64_t kSharingMarker = 0x7FFFFFFF;

private:
    int m_fd = -1;
};

}  // namespace dbf
