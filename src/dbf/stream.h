// The byte stores a paged file works on: a file on disk (PagedFileStream) or a block of memory
// (MemoryStream). Access is positioned; the stream remembers where the last access ended, because
// a few header routines continue "at the current position".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

// Outcome of a non-blocking byte-range lock request.
enum class LockAnswer { granted, heldByOther, failed };

class Stream {
public:
    virtual ~Stream() = default;
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Reads up to count bytes at offset; fewer at the end of the data. Raises PagedFileError
    // "Error while reading occured." when the system reports a failure.
    virtual std::size_t readAt(void* buffer, std::size_t count, std::int64_t offset) = 0;
    // Writes all count bytes at offset, growing the data when needed. Raises PagedFileError
    // "Error while writing occurred. (Disk full?)" when not every byte could be written.
    virtual void writeAt(const void* buffer, std::size_t count, std::int64_t offset) = 0;
    virtual std::int64_t size() = 0;
    virtual void setSize(std::int64_t newSize) = 0;
    // Forces written data to stable storage (nothing for memory).
    virtual void sync() {}
    // Asks the system to start writing the given bytes to storage now and returns at once; a
    // long write followed by sync() then waits only for its tail. Promises nothing: sync() does.
    virtual void startWriteBack(std::int64_t offset, std::int64_t length) { (void)offset, (void)length; }
    // Lets the system forget the cached copy of data that is on disk (a file about to be
    // replaced); nothing is lost, a later read fetches it again.
    virtual void dropCachedPages() {}

    // Byte-range locks against other openers; memory has no other openers.
    virtual LockAnswer tryLock(std::uint64_t offset, std::uint64_t length)
    {
        (void)offset, (void)length;
        return LockAnswer::granted;
    }
    virtual bool unlock(std::uint64_t offset, std::uint64_t length)
    {
        (void)offset, (void)length;
        return true;
    }

    // Offset just past the last byte read or written.
    std::int64_t position() const { return m_position; }

protected:
    std::int64_t m_position = 0;
};

class MemoryStream : public Stream {
public:
    std::size_t readAt(void* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(const void* buffer, std::size_t count, std::int64_t offset) override;
    std::int64_t size() override { return static_cast<std::int64_t>(m_data.size()); }
    void setSize(std::int64_t newSize) override;

    const std::vector<char>& data() const { return m_data; }
    std::vector<char>& data() { return m_data; }

private:
    std::vector<char> m_data;
};

}  // namespace dbf
